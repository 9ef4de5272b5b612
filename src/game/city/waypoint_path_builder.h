#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/ref.h"
#include "framework/container/service.h"

namespace game {

class Waypoint;

// Finds routes through the street network for every car of a scene; one per scene, made by
// the container.
class WaypointPathBuilder : public kelvo::IService {
public:
    // The route with the fewest waypoints from start to finish, both included; empty when the
    // finish cannot be reached, or when either end is empty. A start equal to the finish gives
    // that one waypoint. Among routes of equal length, each step back from the finish goes to
    // the neighbour that the search from the start reached first. Distances play no part.
    std::vector<engine::Ref<Waypoint>> FindPath(engine::Ref<Waypoint> startWaypoint,
                                                engine::Ref<Waypoint> finishWaypoint);

    void Remove() override {}

private:
    // The search walks a copy of the street network in a few arrays instead of the waypoints,
    // which lie scattered over the heap. The copy holds every waypoint reached from the starts
    // searched so far, each under a node number in the order it was first reached, with the
    // live ones among its links in Links order: whatever a search can reach from a waypoint in
    // the copy is in it. It is dropped when the links of any waypoint change and when one of
    // its waypoints has been destroyed, and grows again from the next start.

    // Drops the copy if it no longer matches the waypoints.
    void CheckCopy();
    void DropCopy();
    // The node of a waypoint, or kNone when the copy does not hold it.
    std::uint32_t NodeOf(const engine::Ref<Waypoint>& waypoint) const;
    // Adds `start` and all it reaches that the copy lacks; returns the start's node.
    std::uint32_t AddToCopy(const engine::Ref<Waypoint>& start);

    static constexpr std::uint32_t kNone = UINT32_MAX;

    std::vector<engine::Ref<Waypoint>> _waypoints;  // by node
    // The links of node n are _links[_firstLink[n]] to _links[_firstLink[n + 1] - 1].
    std::vector<std::uint32_t> _firstLink{0};
    std::vector<std::uint32_t> _links;
    // Node + 1 by the slot of the waypoint's object handle; 0 for none.
    std::vector<std::uint32_t> _nodeOfSlot;
    // The waypoints of the nodes being added, whose links are still to be read.
    std::vector<Waypoint*> _pending;
    // What the copy was checked against: the links' revision and the registry's release count.
    std::uint64_t _linksRevision = 0;
    std::uint64_t _releaseCount = 0;

    // By node: _base plus the node's number in the last search, the order in which the
    // breadth-first search reached it (the start is 0). Anything below _base is from an earlier
    // search, so a new search clears nothing. Each node is queued once, so a search costs one
    // visit per reachable node and one look per link.
    std::vector<std::uint32_t> _order;
    // The search's queue, which is also the nodes in number order.
    std::vector<std::uint32_t> _queue;
    std::uint32_t _base = 1;
};

}  // namespace game
