#pragma once

namespace engine {
class ClassRegistry;
}

namespace app {

// The showcase scene's own components.
void RegisterShowcaseClasses(engine::ClassRegistry& registry);

}  // namespace app
