#pragma once

namespace engine {
class ClassRegistry;
}

namespace game {

// Missions and their points, police cars, the gameplay states, the pickups and the world
// markers: the classes content files name.
void RegisterMissionClasses(engine::ClassRegistry& registry);

}  // namespace game
