#include "game/city/waypoint_path_builder.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "engine/scene/object_registry.h"
#include "game/city/waypoint.h"

namespace game {
namespace {
constexpr std::size_t kLookAhead = 8;
}

void WaypointPathBuilder::CheckCopy() {
    if (_linksRevision != WaypointLinks::Revision()) {
        DropCopy();
        return;
    }
    // Something was destroyed: the copy stands only while all its waypoints live, since a link
    // to a destroyed one reads empty from then on.
    if (_releaseCount != engine::ObjectRegistry::ReleaseCount()) {
        _releaseCount = engine::ObjectRegistry::ReleaseCount();
        for (const engine::Ref<Waypoint>& waypoint : _waypoints) {
            if (!waypoint) {
                DropCopy();
                return;
            }
        }
    }
}

void WaypointPathBuilder::DropCopy() {
    for (const engine::Ref<Waypoint>& waypoint : _waypoints)
        _nodeOfSlot[waypoint.Handle().slot] = 0;
    _waypoints.clear();
    _firstLink.assign(1, 0);
    _links.clear();
    _order.clear();
    _queue.clear();
    _linksRevision = WaypointLinks::Revision();
    _releaseCount = engine::ObjectRegistry::ReleaseCount();
}

std::uint32_t WaypointPathBuilder::NodeOf(const engine::Ref<Waypoint>& waypoint) const {
    const engine::ObjectHandle handle = waypoint.Handle();
    if (handle.slot >= _nodeOfSlot.size() || _nodeOfSlot[handle.slot] == 0)
        return kNone;
    const std::uint32_t node = _nodeOfSlot[handle.slot] - 1;
    return _waypoints[node].Handle() == handle ? node : kNone;
}

std::uint32_t WaypointPathBuilder::AddToCopy(const engine::Ref<Waypoint>& start) {
    // Every handle's slot is below the registry's slot count, and nothing is made here.
    if (_nodeOfSlot.size() < engine::ObjectRegistry::SlotCount())
        _nodeOfSlot.resize(engine::ObjectRegistry::SlotCount());
    std::vector<Waypoint*>& pending = _pending;
    auto add = [&](const engine::Ref<Waypoint>& waypoint, Waypoint* at) {
        const auto node = static_cast<std::uint32_t>(_waypoints.size());
        _waypoints.push_back(waypoint);
        _nodeOfSlot[waypoint.Handle().slot] = node + 1;
        pending.push_back(at);
        // Its links are read a few nodes from now.
        __builtin_prefetch(&at->Links);
        return node;
    };
    // Breadth first from the start, so that nodes near each other in the streets lie near
    // each other in the arrays. Each new node takes the next number and its links are written
    // in number order, so they follow those of the node before.
    const std::uint32_t startNode = static_cast<std::uint32_t>(_waypoints.size());
    pending.clear();
    add(start, start.Get());
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (i + kLookAhead < pending.size())
            __builtin_prefetch(pending[i + kLookAhead]->Links.data());
        for (const engine::Ref<Waypoint>& link : pending[i]->Links) {
            // The copy was just checked: a node whose handle is the link's is its waypoint,
            // alive, and the registry need not be asked.
            const engine::ObjectHandle handle = link.Handle();
            const std::uint32_t known = _nodeOfSlot[handle.slot];
            if (known != 0 && _waypoints[known - 1].Handle() == handle) {
                _links.push_back(known - 1);
            } else if (Waypoint* next = link.Get()) {
                _links.push_back(add(link, next));
            }
        }
        _firstLink.push_back(static_cast<std::uint32_t>(_links.size()));
    }
    pending.clear();
    _order.resize(_waypoints.size(), 0);
    _queue.resize(_waypoints.size());
    return startNode;
}

std::vector<engine::Ref<Waypoint>> WaypointPathBuilder::FindPath(
    engine::Ref<Waypoint> startWaypoint, engine::Ref<Waypoint> finishWaypoint) {
    if (!startWaypoint || !finishWaypoint)
        return {};
    CheckCopy();
    std::uint32_t startNode = NodeOf(startWaypoint);
    if (startNode == kNone)
        startNode = AddToCopy(startWaypoint);
    // The copy holds all the start reaches: a finish outside it cannot be reached.
    const std::uint32_t finishNode = NodeOf(finishWaypoint);
    if (finishNode == kNone)
        return {};
    if (startNode == finishNode)
        return {finishWaypoint};

    const auto count = static_cast<std::uint32_t>(_waypoints.size());
    if (_base > std::numeric_limits<std::uint32_t>::max() - count) {
        // The orders are about to come round again: forget every one first.
        std::fill(_order.begin(), _order.end(), 0);
        _base = 1;
    }
    const std::uint32_t base = _base;
    std::uint32_t* const order = _order.data();
    std::uint32_t* const queue = _queue.data();
    const std::uint32_t* const firstLink = _firstLink.data();
    const std::uint32_t* const links = _links.data();

    // Breadth first, each node queued once; a node is marked with the number it will be taken
    // with, its place in the queue. The search stops when the finish is queued: every node with
    // a smaller number is numbered by then, and the walk back never looks at a larger one.
    std::uint32_t tail = 0;
    order[startNode] = base;
    queue[tail++] = startNode;
    bool reached = false;
    for (std::uint32_t head = 0; head < tail && !reached; ++head) {
        const std::uint32_t h = queue[head];
        for (std::uint32_t k = firstLink[h], end = firstLink[h + 1]; k < end; ++k) {
            const std::uint32_t next = links[k];
            if (order[next] >= base)
                continue;
            order[next] = base + tail;
            queue[tail++] = next;
            if (next == finishNode) {
                reached = true;
                break;
            }
        }
    }
    _base = base + tail;
    if (!reached)
        return {};

    // Walk back, each step to the neighbour with the smallest number. Only a strictly smaller
    // number is taken, so a one-way link cannot send the walk round in a circle; a node with no
    // such neighbour means the links are broken here, and there is no route.
    std::vector<engine::Ref<Waypoint>> route{finishWaypoint};
    std::uint32_t at = finishNode;
    while (order[at] > base) {
        std::uint32_t best = kNone;
        std::uint32_t bestOrder = order[at];
        for (std::uint32_t k = firstLink[at], end = firstLink[at + 1]; k < end; ++k) {
            const std::uint32_t o = order[links[k]];
            if (o >= base && o < bestOrder) {
                best = links[k];
                bestOrder = o;
            }
        }
        if (best == kNone)
            return {};
        route.push_back(_waypoints[best]);
        at = best;
    }
    std::reverse(route.begin(), route.end());
    return route;
}

}  // namespace game
