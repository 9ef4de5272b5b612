#include "framework/container/dependency_container.h"

namespace kelvo {

const ConstructorInfo& KelvoReflection::ResolveConstructor(const Type& type) {
    const auto& constructors = type.ConstructorList();
    if (constructors.empty()) {
        throw std::logic_error(type.Name() + " declares no constructor the container can use");
    }
    const ConstructorInfo* best = &constructors.front();
    std::size_t bestCount = 0;
    for (const ConstructorInfo& c : constructors) {
        // The strict comparison keeps the earlier constructor on a tie: parameter counts 1, 2, 2
        // pick the second one. A lone parameterless constructor never passes the test and stays
        // the initial best.
        if (c.parameters.size() > bestCount) {
            best = &c;
            bestCount = c.parameters.size();
        }
    }
    return *best;
}

std::vector<void*> KelvoReflection::ResolveParameters(const std::vector<Parameter>& parameters,
                                                      const IDependencyContainer& container) {
    std::vector<void*> arguments(parameters.size(), nullptr);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // This must be the pointer already seen as the parameter's type, because invoke casts it
        // back from void* with no check.
        arguments[i] = container.SingleAsKey(parameters[i].key);
    }
    return arguments;
}

std::shared_ptr<void> KelvoReflection::InvokeConstructor(const ConstructorInfo& constructor,
                                                         const IDependencyContainer& container) {
    const std::vector<void*> arguments = ResolveParameters(constructor.parameters, container);
    return constructor.invoke(arguments.data());
}

std::vector<MethodInfo> KelvoReflection::GetConstructMethods(IInjectable* object) {
    if (!object)
        return {};
    MethodInfo method = object->ConstructMethodInfo();
    if (!method.invoke)
        return {};
    return {std::move(method)};
}

void KelvoReflection::InvokeConstructMethod(const MethodInfo& method, IInjectable& object,
                                            const IDependencyContainer& container) {
    const std::vector<void*> arguments = ResolveParameters(method.parameters, container);
    // InjectionTarget() rather than &object: invoke casts the void* to the class that declares the
    // method, which may sit at another address than the IInjectable part.
    method.invoke(object.InjectionTarget(), arguments.data());
}

DependencyContainer::DependencyContainer() {
    // The container is a service of its own, so anyone can ask for it.
    RegisterSingle<IDependencyContainer>(static_cast<DependencyContainer*>(this));
}

const Registration* DependencyContainer::Find(TypeKey key) const {
    auto it = _singletons.find(key);
    return it == _singletons.end() || !it->second.Live() ? nullptr : &it->second;
}

void DependencyContainer::Store(TypeKey key, Registration registration) {
    // Over a destroyed scene component's registration, if there is one.
    _singletons.insert_or_assign(key, std::move(registration));
}

const IDependencyContainer::SingletonMap& DependencyContainer::Singletons() const {
    std::erase_if(_singletons, [](const auto& entry) { return !entry.second.Live(); });
    return _singletons;
}

IService* DependencyContainer::Single(TypeKey key) const {
    const Registration* r = Find(key);
    return r ? r->service : nullptr;
}

// Null both for an unknown key and for one registered with a null instance; IsKey tells them
// apart.
void* DependencyContainer::SingleAsKey(TypeKey key) const {
    const Registration* r = Find(key);
    return r ? r->asKey : nullptr;
}

void DependencyContainer::RemoveSingle(TypeKey key) {
    auto it = _singletons.find(key);
    if (it == _singletons.end())
        return;
    if (!it->second.Live()) {
        _singletons.erase(it);  // its object is gone, and its Remove() with it
        return;
    }
    // A service under another key too (a class and the interface it is registered under as
    // well) stays for that key: nothing is removed yet, and the object lives on with it.
    if (IService* service = it->second.service) {
        for (auto& [otherKey, other] : _singletons) {
            if (otherKey == key || other.service != service || !other.Live())
                continue;
            if (!other.owned)
                other.owned = std::move(it->second.owned);
            _singletons.erase(it);
            return;
        }
    }
    // Remove() first, while the key still answers; the object may go with the registration.
    if (it->second.service)
        it->second.service->Remove();
    it = _singletons.find(key);
    if (it != _singletons.end())
        _singletons.erase(it);
}

void DependencyContainer::InjectObject(IInjectable& object) {
    const std::vector<MethodInfo> methods = KelvoReflection::GetConstructMethods(&object);
    if (methods.empty())
        return;
    KelvoReflection::InvokeConstructMethod(methods.front(), object, *this);
}

std::shared_ptr<void> DependencyContainer::ConstructClass(const Type& type) {
    return KelvoReflection::InvokeConstructor(KelvoReflection::ResolveConstructor(type), *this);
}

}  // namespace kelvo
