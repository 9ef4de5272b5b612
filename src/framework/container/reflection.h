#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/type_name.h"
#include "framework/container/service.h"

namespace kelvo {

class IDependencyContainer;

// Identity of a type, compared exactly: no bases, no interfaces.
using TypeKey = const void*;

template <typename T>
TypeKey KeyOf() noexcept {
    static const char tag = 0;
    return &tag;
}

// A constructor or construct-method parameter: the service registered under its declared type.
struct Parameter {
    TypeKey key;
    const char* name;
};

template <typename P>
Parameter ParameterOf() {
    return {KeyOf<P>(), typeid(P).name()};
}

// Declares a public constructor T(P*...) to the container; list them in declaration order in
// `using Constructors = kelvo::Constructors<kelvo::Ctor<A, B>, kelvo::Ctor<C>>;`.
template <typename... P>
struct Ctor {};
template <typename... C>
struct Constructors {};

struct ConstructorInfo {
    std::vector<Parameter> parameters;
    std::shared_ptr<void> (*invoke)(void* const* args);
};

// What the container knows of a class: its constructors in declaration order.
class Type {
public:
    template <typename T>
    static const Type& Of();

    TypeKey Key() const { return _key; }
    const std::string& Name() const { return _name; }
    const std::vector<ConstructorInfo>& ConstructorList() const { return _constructors; }
    // The made object as a service, or null for classes that are not services.
    IService* AsService(void* object) const { return _asService ? _asService(object) : nullptr; }

private:
    TypeKey _key = nullptr;
    std::string _name;
    std::vector<ConstructorInfo> _constructors;
    IService* (*_asService)(void*) = nullptr;
};

// A construct method: `void Construct(A*, B*...)`.
struct MethodInfo {
    std::vector<Parameter> parameters;
    void (*invoke)(void* self, void* const* args);
};

// Classes with a construct method implement this through KELVO_CONSTRUCT_METHOD. A class that
// declares its own hides its base's: the nearest one is the only one the container calls.
// A base may implement this with no method (the defaults), so that its subclasses only add the
// macro.
class IInjectable {
public:
    virtual ~IInjectable() = default;
    // No invoke: the class has no construct method.
    virtual MethodInfo ConstructMethodInfo() { return {}; }
    // The address ConstructMethodInfo's invoke expects.
    virtual void* InjectionTarget() { return this; }
};

// The target is the class that declares the method, which for an inherited one is a base
// that may not sit at the start of the object.
#define KELVO_CONSTRUCT_METHOD(Method)                                                           \
    ::kelvo::MethodInfo ConstructMethodInfo() override {                                         \
        return ::kelvo::MethodOf<&std::remove_cvref_t<decltype(*this)>::Method>();               \
    }                                                                                            \
    void* InjectionTarget() override {                                                           \
        return static_cast<                                                                      \
            ::kelvo::detail::MethodClass<&std::remove_cvref_t<decltype(*this)>::Method>*>(this); \
    }

// The container's discovery and calls, in the order it uses them.
class KelvoReflection {
public:
    // Most parameters wins; among equals the first declared.
    static const ConstructorInfo& ResolveConstructor(const Type& type);
    static std::shared_ptr<void> InvokeConstructor(const ConstructorInfo& constructor,
                                                   const IDependencyContainer& container);
    // The construct methods of `object`'s class, nearest class first; empty when it has none.
    static std::vector<MethodInfo> GetConstructMethods(IInjectable* object);
    static void InvokeConstructMethod(const MethodInfo& method, IInjectable& object,
                                      const IDependencyContainer& container);
    // One argument per parameter; an unregistered type gives null, which is not an error.
    static std::vector<void*> ResolveParameters(const std::vector<Parameter>& parameters,
                                                const IDependencyContainer& container);
};

// ---- implementation details of the declarations above ---------------------------------------

namespace detail {

template <typename T>
concept DeclaresConstructors = requires {
    typename T::Constructors;
};

template <typename T, typename... P, std::size_t... I>
std::shared_ptr<void> Make(void* const* args, std::index_sequence<I...>) {
    return std::make_shared<T>(static_cast<P*>(args[I])...);
}

template <typename T, typename... P>
ConstructorInfo ConstructorOf(Ctor<P...>) {
    return {{ParameterOf<P>()...},
            [](void* const* args) { return Make<T, P...>(args, std::index_sequence_for<P...>{}); }};
}

template <typename T, typename... C>
std::vector<ConstructorInfo> ConstructorsOf(Constructors<C...>) {
    return {ConstructorOf<T>(C{})...};
}

template <typename C, auto Method, typename... P, std::size_t... I>
void Call(void* self, void* const* args, std::index_sequence<I...>) {
    (static_cast<C*>(self)->*Method)(static_cast<P*>(args[I])...);
}

template <auto Method>
struct MethodTraits;

template <auto Method>
struct MethodClassOf;
template <typename C, typename... P, void (C::*Method)(P*...)>
struct MethodClassOf<Method> {
    using type = C;
};
template <auto Method>
using MethodClass = typename MethodClassOf<Method>::type;
template <typename C, typename... P, void (C::*Method)(P*...)>
struct MethodTraits<Method> {
    static MethodInfo Info() {
        return {{ParameterOf<P>()...}, [](void* self, void* const* args) {
                    Call<C, Method, P...>(self, args, std::index_sequence_for<P...>{});
                }};
    }
};

}  // namespace detail

template <auto Method>
MethodInfo MethodOf() {
    return detail::MethodTraits<Method>::Info();
}

template <typename T>
const Type& Type::Of() {
    static const Type type = [] {
        Type t;
        t._key = KeyOf<T>();
        t._name = engine::TypeName(typeid(T));
        if constexpr (detail::DeclaresConstructors<T>) {
            t._constructors = detail::ConstructorsOf<T>(typename T::Constructors{});
        } else if constexpr (std::is_default_constructible_v<T>) {
            t._constructors = detail::ConstructorsOf<T>(Constructors<Ctor<>>{});
        }
        if constexpr (std::is_base_of_v<IService, T>) {
            t._asService = [](void* object) -> IService* { return static_cast<T*>(object); };
        }
        return t;
    }();
    return type;
}

}  // namespace kelvo
