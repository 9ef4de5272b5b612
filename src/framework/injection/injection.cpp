/*
 * Hands the container to scene components in two steps: MonoFactory injects the injector it finds
 * in a new copy, and that injector's Construct stores the container and calls InjectDependencies
 * for the listed components.
 */
#include "engine/scene/game_object.h"
#include "framework/injection/mono_dependency_injector.h"
#include "framework/injection/mono_factory.h"

namespace kelvo {

void MonoDependencyInjector::InjectDependencies() {
    // Null until Construct has run, so an earlier direct call does nothing.
    if (!_container)
        return;
    // A snapshot: an injected component may change the list.
    const std::vector<engine::Ref<engine::Component>> entries = ObjectsToConstruct;
    for (const auto& entry : entries) {
        engine::Component* component = entry.Get();
        if (!component)
            continue;
        if (!component->GetGameObject().ActiveInHierarchy() && !ConstructDisabled)
            continue;
        _container->Inject(*component);
    }
}

void MonoFactory::InjectDependencies(engine::GameObject& copy) {
    if (auto* injector = copy.GetComponentInChildren<MonoDependencyInjector>(false)) {
        _dependencyContainer->Inject(*injector);
    }
}

}  // namespace kelvo
