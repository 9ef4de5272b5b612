/*
 * Walks the waypoints below each root and judges every link from the side that lists it,
 * collecting faults as text rather than stopping at the first. It only reads the network.
 */
#include "game/city/waypoint_graph_check.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "game/city/waypoint.h"

namespace game {
namespace {

// "City/Streets/W3", as content errors name objects.
std::string PathOf(const engine::GameObject& object) {
    std::string path = object.Name();
    // Parents go in front, so W3 grows to Streets/W3, then City/Streets/W3.
    for (const engine::GameObject* o = object.Parent(); o; o = o->Parent())
        path = o->Name() + "/" + path;
    return path;
}

}  // namespace

std::vector<std::string> CheckWaypointGraph(const std::vector<engine::GameObject*>& roots) {
    std::vector<std::string> problems;
    for (const engine::GameObject* root : roots) {
        for (const Waypoint* waypoint : root->GetComponentsInChildren<Waypoint>(true)) {
            const std::string where = "object '" + PathOf(waypoint->GetGameObject()) +
                                      "', component Waypoint";
            if (waypoint->Links.empty()) {
                problems.push_back(where + ": a waypoint without links, which no car can reach");
                continue;
            }
            for (std::size_t i = 0; i < waypoint->Links.size(); ++i) {
                const std::string field = where + ", field Links[" + std::to_string(i) + "]: ";
                // Get() yields null for an empty link, which must be skipped before its Links are
                // read below.
                const Waypoint* other = waypoint->Links[i].Get();
                if (!other) {
                    problems.push_back(field + "the link is empty");
                    continue;
                }
                // One link back is enough, wherever it stands in the other's list. A waypoint that
                // links to itself passes, since it finds itself there.
                const bool returned =
                    std::any_of(other->Links.begin(), other->Links.end(),
                                [&](const engine::Ref<Waypoint>& back) { return back.Get() == waypoint; });
                // If A lists B but B lists only C, the fault is reported under A's link.
                if (!returned) {
                    problems.push_back(field + "links to '" + PathOf(other->GetGameObject()) +
                                       "', which does not link back");
                }
            }
        }
    }
    return problems;
}

}  // namespace game
