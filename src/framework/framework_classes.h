#pragma once

namespace engine {
class ClassRegistry;
}

namespace kelvo {

// Every framework component and asset that content files may name.
void RegisterFrameworkClasses(engine::ClassRegistry& registry);

}  // namespace kelvo
