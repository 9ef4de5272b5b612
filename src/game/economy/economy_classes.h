#pragma once

namespace engine {
class ClassRegistry;
}

namespace game {

// Boosters, their houses and the global upgrades.
void RegisterEconomyClasses(engine::ClassRegistry& registry);

}  // namespace game
