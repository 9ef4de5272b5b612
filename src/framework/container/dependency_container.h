#pragma once

#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "engine/scene/object_registry.h"
#include "framework/container/reflection.h"
#include "framework/container/service.h"

namespace kelvo {

// One registration: the service, and the same object seen as its key type.
struct Registration {
    IService* service = nullptr;
    void* asKey = nullptr;
    std::shared_ptr<void> owned;  // empty for instances owned elsewhere (scene components)
    // Set for a scene component: its scene owns it, and once it is destroyed the registration
    // reads as absent instead of handing out a dangling pointer.
    engine::ObjectHandle sceneObject;

    bool Live() const { return !sceneObject || engine::ObjectRegistry::IsAlive(sceneObject); }
};

// The game's one registry of services, by exact key type. The first registration of a key wins;
// lookups of keys nobody registered give null, never an error. A scene component registered as
// an instance is held by its handle: once destroyed, its key is not registered any more. One
// service may be registered under several keys (its class, and an interface a layer below
// reaches it by): it lives while any of them does, and its Remove() runs with the last.
class IDependencyContainer {
public:
    using SingletonMap = std::unordered_map<TypeKey, Registration>;

    virtual ~IDependencyContainer() = default;

    virtual const SingletonMap& Singletons() const = 0;

    // Constructs `instanceType` with registered services, unless TService is already a key.
    template <typename TService>
    void RegisterSingle(const Type& instanceType) {
        if (IsKey(KeyOf<TService>()))
            return;
        std::shared_ptr<void> made = ConstructClass(instanceType);
        IService* service = instanceType.AsService(made.get());
        TService* asKey = service ? dynamic_cast<TService*>(service) : nullptr;
        if (!asKey) {
            throw std::logic_error(instanceType.Name() +
                                   " is not a service of the type it is registered under");
        }
        Store(KeyOf<TService>(), {service, asKey, std::move(made), {}});
    }
    template <typename TService, typename TInstance>
    void RegisterSingle() {
        RegisterSingle<TService>(Type::Of<TInstance>());
    }

    // An existing instance; the container keeps it alive only when given ownership. A null
    // instance is a registration too: the key answers empty and later registrations of it are
    // ignored, as for any first registration.
    template <typename TService, typename TInstance>
    requires std::is_base_of_v<IService, TInstance> && std::is_convertible_v<TInstance*, TService*>
    void RegisterSingle(TInstance* instance) {
        if (IsKey(KeyOf<TService>()))
            return;
        Store(KeyOf<TService>(), {instance, instance ? static_cast<TService*>(instance) : nullptr,
                                  nullptr, SceneHandleOf(instance)});
    }
    template <typename TService, typename TInstance>
    requires std::is_base_of_v<IService, TInstance> && std::is_convertible_v<TInstance*, TService*>
    void RegisterSingle(std::shared_ptr<TInstance> instance) {
        if (IsKey(KeyOf<TService>()))
            return;
        TInstance* raw = instance.get();
        Store(KeyOf<TService>(), {raw, static_cast<TService*>(raw), std::move(instance), {}});
    }

    template <typename TService>
    TService* Single() const {
        const Registration* r = Find(KeyOf<TService>());
        return r ? static_cast<TService*>(r->asKey) : nullptr;
    }
    virtual IService* Single(TypeKey key) const = 0;
    // The object under `key` seen as the key's type; what parameters receive.
    virtual void* SingleAsKey(TypeKey key) const = 0;

    // Forgets the key; when no other key holds the service, calls its Remove() first, once.
    template <typename TService>
    void RemoveSingle() {
        RemoveSingle(KeyOf<TService>());
    }
    virtual void RemoveSingle(TypeKey key) = 0;

    // Runs the object's construct method with fresh lookups; objects without one are left alone.
    template <typename T>
    void Inject(T& object) {
        if (auto* injectable = dynamic_cast<IInjectable*>(&object))
            InjectObject(*injectable);
    }
    template <typename T>
    void Inject(const std::vector<T*>& objects) {
        for (T* o : objects) {
            if (o)
                Inject(*o);
        }
    }
    virtual void InjectObject(IInjectable& object) = 0;

    // A new object of `type`, made with registered services and not registered.
    virtual std::shared_ptr<void> ConstructClass(const Type& type) = 0;
    template <typename T>
    std::shared_ptr<T> ConstructClass() {
        return std::static_pointer_cast<T>(ConstructClass(Type::Of<T>()));
    }

    // Registered, even if as empty.
    bool IsKey(TypeKey key) const { return Find(key) != nullptr; }

protected:
    static engine::ObjectHandle SceneHandleOf(const IService* instance) {
        const auto* object = dynamic_cast<const engine::Object*>(instance);
        return object ? object->Handle() : engine::ObjectHandle{};
    }
    // Null for a key not registered, or registered to a scene component since destroyed.
    virtual const Registration* Find(TypeKey key) const = 0;
    virtual void Store(TypeKey key, Registration registration) = 0;
};

class DependencyContainer : public IDependencyContainer, public IService {
public:
    DependencyContainer();

    // Without the registrations of destroyed scene components.
    const SingletonMap& Singletons() const override;
    IService* Single(TypeKey key) const override;
    void* SingleAsKey(TypeKey key) const override;
    using IDependencyContainer::RemoveSingle;
    using IDependencyContainer::Single;
    void RemoveSingle(TypeKey key) override;
    void InjectObject(IInjectable& object) override;
    std::shared_ptr<void> ConstructClass(const Type& type) override;
    using IDependencyContainer::ConstructClass;
    void Remove() override {}

protected:
    const Registration* Find(TypeKey key) const override;
    void Store(TypeKey key, Registration registration) override;

private:
    mutable SingletonMap _singletons;
};

}  // namespace kelvo
