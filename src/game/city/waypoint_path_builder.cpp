#include "game/city/waypoint_path_builder.h"

#include <algorithm>
#include <cstddef>

#include "engine/scene/object_registry.h"
#include "game/city/waypoint.h"

namespace game {
namespace {
constexpr std::size_t kLookAhead = 8;
}

std::vector<engine::Ref<Waypoint>> WaypointPathBuilder::FindPath(
    engine::Ref<Waypoint> startWaypoint, engine::Ref<Waypoint> finishWaypoint) {
    Waypoint* start = startWaypoint.Get();
    Waypoint* finish = finishWaypoint.Get();
    if (!start || !finish)
        return {};

    if (++_search == 0) {
        // After 2^32 searches the stamps come round again: forget every number first.
        std::fill(_checkedWaypoints.begin(), _checkedWaypoints.end(), Check{});
        _search = 1;
    }
    // Every handle's slot is below the registry's slot count, and no object is made while the
    // search runs: sized once here, the table needs no checks below.
    if (_checkedWaypoints.size() < engine::ObjectRegistry::SlotCount())
        _checkedWaypoints.resize(engine::ObjectRegistry::SlotCount());
    Check* const checked = _checkedWaypoints.data();
    const std::uint32_t search = _search;
    // A waypoint is marked with the number it will be taken with: a queue hands waypoints out in
    // the order they went in, so the place in the queue is the order of removal.
    auto mark = [&](std::uint32_t slot) {
        checked[slot] = {search, static_cast<std::int32_t>(_queue.size())};
    };
    auto isMarked = [&](std::uint32_t slot) { return checked[slot].search == search; };

    // Breadth first, each waypoint queued once. The search stops when the finish is taken:
    // every waypoint with a smaller number is numbered by then, and the walk back never looks
    // at a larger one.
    _queue.clear();
    mark(start->Handle().slot);
    _queue.push_back(start);
    bool reached = false;
    for (std::size_t head = 0; head < _queue.size(); ++head) {
        Waypoint* h = _queue[head];
        // Waypoints lie scattered over the heap: ask for the links of one a few places ahead
        // while this one's are read.
        if (head + kLookAhead < _queue.size())
            __builtin_prefetch(_queue[head + kLookAhead]->Links.data());
        if (h == finish) {
            reached = true;
            break;
        }
        for (const engine::Ref<Waypoint>& link : h->Links) {
            const std::uint32_t slot = link.Handle().slot;
            if (isMarked(slot))
                continue;
            Waypoint* next = link.Get();
            if (!next)
                continue;
            mark(slot);
            _queue.push_back(next);
            __builtin_prefetch(&next->Links);
        }
    }
    _queue.clear();
    if (!reached)
        return {};

    // Walk back, each step to the neighbour with the smallest number. Only a strictly smaller
    // number is taken, so a one-way link cannot send the walk round in a circle; a waypoint
    // with no such neighbour means the links are broken here, and there is no route.
    std::vector<engine::Ref<Waypoint>> route{finishWaypoint};
    Waypoint* at = finish;
    std::int32_t number = checked[finish->Handle().slot].number;
    while (number > 0) {
        Waypoint* best = nullptr;
        std::int32_t bestNumber = number;
        for (const engine::Ref<Waypoint>& link : at->Links) {
            const std::uint32_t slot = link.Handle().slot;
            if (!isMarked(slot) || checked[slot].number >= bestNumber)
                continue;
            if (Waypoint* w = link.Get()) {
                best = w;
                bestNumber = checked[slot].number;
            }
        }
        if (!best)
            return {};
        route.emplace_back(best);
        at = best;
        number = bestNumber;
    }
    std::reverse(route.begin(), route.end());
    return route;
}

}  // namespace game
