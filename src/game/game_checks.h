#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

// The game's checks of a built template or scene, beyond what each field's reading checks:
// one message per fault, naming the object. Each subsystem adds its own.
std::vector<std::string> CheckContentTree(const std::vector<engine::GameObject*>& roots);

}  // namespace game
