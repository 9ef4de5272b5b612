#pragma once

namespace engine {
class ClassRegistry;
}

namespace game {

// The game's boot instructions and the components of its boot and level scenes.
void RegisterBootClasses(engine::ClassRegistry& registry);

}  // namespace game
