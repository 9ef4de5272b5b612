#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

// Checks of a level scene as the game composes it, one message per fault naming the object:
// the composition's editor references filled, station types unique in a city, every
// mission point's street reachable from every station's first waypoint (cars drive there
// along the links, locked districts included once unlocked), and both level scenes there
// for a boot that loads the saved city (in the current content library).
std::vector<std::string> CheckComposition(const std::vector<engine::GameObject*>& roots);

}  // namespace game
