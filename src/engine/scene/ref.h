#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/scene/object_registry.h"

namespace engine {

// Thrown when code uses a reference that is empty: never set, or pointing at something that
// has been destroyed.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A reference to a scene object or component that reads empty once its target is destroyed.
// T may be an interface the target implements. Resolved on every use; cheap to copy.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _target(target), _handle(HandleOf(target)) {}

    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : _target(other._target), _handle(other._handle) {}

    T* Get() const { return ObjectRegistry::IsAlive(_handle) ? _target : nullptr; }

    T* operator->() const { return &Require(); }
    T& operator*() const { return Require(); }
    T& Require() const {
        T* t = Get();
        if (!t)
            throw MissingReferenceError("the referenced object is missing or destroyed");
        return *t;
    }

    explicit operator bool() const { return Get() != nullptr; }
    // Two references are equal when they name the same target; empty equals empty.
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    ObjectHandle Handle() const { return _handle; }

private:
    template <typename U>
    friend class Ref;

    static ObjectHandle HandleOf(T* target) {
        if (!target)
            return {};
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<const Object*>(target)->Handle();
        } else {
            const auto* object = dynamic_cast<const Object*>(target);
            return object ? object->Handle() : ObjectHandle{};
        }
    }

    T* _target = nullptr;
    ObjectHandle _handle;
};

}  // namespace engine
