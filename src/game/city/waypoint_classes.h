#pragma once

namespace engine {
class ClassRegistry;
}

namespace game {

// The street network's classes that content files may name.
void RegisterWaypointClasses(engine::ClassRegistry& registry);

}  // namespace game
