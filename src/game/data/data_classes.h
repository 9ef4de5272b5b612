#pragma once

namespace engine {
class ClassRegistry;
}

namespace game {

// The game's configuration records that content files may name.
void RegisterGameDataClasses(engine::ClassRegistry& registry);

}  // namespace game
