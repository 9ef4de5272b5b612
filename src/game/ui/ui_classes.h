#pragma once

namespace engine {
class ClassRegistry;
}

namespace game {

// The popups, HUD services, world popups and money bursts that content files may name.
void RegisterUiClasses(engine::ClassRegistry& registry);

}  // namespace game
