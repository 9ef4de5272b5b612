#pragma once

namespace engine {
class ClassRegistry;
}

namespace game {

// Every class of the game that content files may name; each subsystem registers its own.
void RegisterGameClasses(engine::ClassRegistry& registry);

}  // namespace game
