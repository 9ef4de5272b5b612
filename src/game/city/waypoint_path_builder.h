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
    // A waypoint's number in the last search: the order in which the breadth-first search
    // took it from the queue (the start is 0). Each waypoint is queued once, so a search costs
    // one visit per reachable waypoint and one look per link.
    struct Check {
        std::uint32_t search = 0;  // the search that numbered it; older numbers are stale
        std::int32_t number = 0;
    };

    // Numbers of waypoints, indexed by the slot of their object handle, so that a search
    // allocates nothing once the table has grown and looks up a neighbour without reading it.
    std::vector<Check> _checkedWaypoints;
    // The search's queue, which is also the waypoints in number order. Emptied after each search.
    std::vector<Waypoint*> _queue;
    std::uint32_t _search = 0;
};

}  // namespace game
