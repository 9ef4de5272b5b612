#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

// Faults of the street network among the waypoints under `roots` (inactive ones included): a
// waypoint without links, an empty link, and a link that is not returned. The route search
// needs every link mutual. One message per fault, naming the object and the link.
std::vector<std::string> CheckWaypointGraph(const std::vector<engine::GameObject*>& roots);

}  // namespace game
