#pragma once

namespace engine {

class ClassRegistry;

// Every engine component and asset that content files may name.
void RegisterEngineClasses(ClassRegistry& registry);

}  // namespace engine
