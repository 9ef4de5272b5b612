#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "framework/container/dependency_container.h"

namespace kelvo {

// Injects a hand-picked list of the scene's components: injecting the injector injects them.
class MonoDependencyInjector : public engine::Component, public IInjectable {
public:
    std::vector<engine::Ref<engine::Component>> ObjectsToConstruct;
    // Also inject components whose objects are inactive.
    bool ConstructDisabled = false;

    void Construct(IDependencyContainer* container) {
        _container = container;
        InjectDependencies();
    }
    KELVO_CONSTRUCT_METHOD(Construct)

    // In list order; empty and destroyed entries are skipped, and so are components on inactive
    // objects unless ConstructDisabled.
    void InjectDependencies();

    static void DeclareFields(auto& f) {
        f.Add("ObjectsToConstruct", &MonoDependencyInjector::ObjectsToConstruct)
            .Add("ConstructDisabled", &MonoDependencyInjector::ConstructDisabled);
    }

private:
    IDependencyContainer* _container = nullptr;
};

}  // namespace kelvo
