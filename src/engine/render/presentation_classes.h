#pragma once

#include "engine/content/class_registry.h"

namespace engine {

// Cameras, colliders, renderers, sounds and their data assets, under their class names.
void RegisterPresentationClasses(ClassRegistry& registry);

}  // namespace engine
