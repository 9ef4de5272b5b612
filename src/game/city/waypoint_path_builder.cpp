#include "game/city/waypoint_path_builder.h"

#include <algorithm>
#include <limits>

#include "game/city/waypoint.h"

namespace game {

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
    // Marks a waypoint with the number it will be taken with: a queue hands waypoints out in the
    // order they went in, so queue position and removal order are the same.
    auto mark = [this](std::uint32_t slot) {
        if (slot >= _checkedWaypoints.size())
            _checkedWaypoints.resize(std::max<std::size_t>(slot + 1, _checkedWaypoints.size() * 2));
        _checkedWaypoints[slot] = {_search, static_cast<std::int32_t>(_queue.size())};
    };
    auto isMarked = [this](std::uint32_t slot) {
        return slot < _checkedWaypoints.size() && _checkedWaypoints[slot].search == _search;
    };

    // Breadth first, each waypoint queued once. The search stops when the finish is taken:
    // every waypoint with a smaller number is numbered by then, and the walk back never looks
    // at a larger one.
    _queue.clear();
    mark(start->Handle().slot);
    _queue.push_back(start);
    bool reached = false;
    for (std::size_t head = 0; head < _queue.size(); ++head) {
        Waypoint* h = _queue[head];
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
    std::int32_t number = _checkedWaypoints[finish->Handle().slot].number;
    while (number > 0) {
        Waypoint* best = nullptr;
        std::int32_t bestNumber = number;
        for (const engine::Ref<Waypoint>& link : at->Links) {
            const std::uint32_t slot = link.Handle().slot;
            if (!isMarked(slot) || _checkedWaypoints[slot].number >= bestNumber)
                continue;
            if (Waypoint* w = link.Get()) {
                best = w;
                bestNumber = _checkedWaypoints[slot].number;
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
