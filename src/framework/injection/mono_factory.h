/*
 * Creates copies of templates and hands each one over only after the injection step has run. Every
 * Instantiate overload lets the template build the copy, then passes it through Injected to the
 * virtual InjectDependencies, the one step an implementation supplies. MonoFactory is the
 * container-made implementation.
 */
#pragma once

#include "engine/content/template.h"
#include "engine/core/math.h"
#include "framework/container/dependency_container.h"
#include "framework/injection/mono_dependency_injector.h"

namespace kelvo {

// Makes objects from templates and injects them. The copy is injected through the first
// MonoDependencyInjector on its root object or its active descendants, root first; a copy
// without one comes back uninjected.
class IMonoFactory {
public:
    virtual ~IMonoFactory() = default;

    // Member templates cannot be virtual, so the overloads stay here and only the injection step,
    // which needs no T, is overridden.
    template <typename T>
    T& Instantiate(const engine::TemplateRef<T>& prefab) {
        return Injected(prefab.Instantiate());
    }
    template <typename T>
    T& Instantiate(const engine::TemplateRef<T>& prefab, engine::GameObject* parent) {
        return Injected(prefab.Instantiate(parent));
    }
    template <typename T>
    T& Instantiate(const engine::TemplateRef<T>& prefab, engine::Vector3 position,
                   engine::Quaternion rotation) {
        return Injected(prefab.Instantiate(position, rotation));
    }
    template <typename T>
    T& Instantiate(const engine::TemplateRef<T>& prefab, engine::Vector3 position,
                   engine::Quaternion rotation, engine::GameObject* parent) {
        return Injected(prefab.Instantiate(position, rotation, parent));
    }

protected:
    virtual void InjectDependencies(engine::GameObject& copy) = 0;

private:
    template <typename T>
    T& Injected(T& made) {
        // Runs before the reference is returned, so callers don't inject the copy themselves.
        InjectDependencies(made.GetGameObject());
        return made;
    }
};

class MonoFactory : public IMonoFactory, public IService {
public:
    // A null container throws MissingDependencyError here, so no factory exists without one.
    explicit MonoFactory(IDependencyContainer* dependencyContainer)
        : _dependencyContainer(
              RequireDependency(dependencyContainer, "MonoFactory", "IDependencyContainer")) {}
    using Constructors = kelvo::Constructors<Ctor<IDependencyContainer>>;
    void Remove() override {}

protected:
    void InjectDependencies(engine::GameObject& copy) override;

private:
    // Not owned, and never null once constructed; the container must outlive its use here.
    IDependencyContainer* _dependencyContainer;
};

}  // namespace kelvo
