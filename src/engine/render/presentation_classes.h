#pragma once

#include "engine/content/class_registry.h"

namespace engine {

// Cameras, renderers, particle systems and materials, under their class names.
void RegisterPresentationClasses(ClassRegistry& registry);

}  // namespace engine
