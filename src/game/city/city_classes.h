#pragma once

namespace engine {
class ClassRegistry;
}

namespace game {

// The city's scene components: level, districts, stations, the mover and the camera.
void RegisterCityClasses(engine::ClassRegistry& registry);

}  // namespace game
