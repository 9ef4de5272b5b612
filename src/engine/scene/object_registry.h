#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Object;

// Slot plus generation; the zero handle is empty. A released slot's generation moves on, so
// every old handle to it reads empty from then on.
struct ObjectHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;

    explicit operator bool() const { return generation != 0; }
    bool operator==(const ObjectHandle&) const = default;
};

// Process-wide table of live scene objects and components. It outlives every engine, so a
// handle kept from an earlier engine (an earlier test) still reads empty instead of dangling.
// Main thread only.
class ObjectRegistry {
public:
    static ObjectHandle Register(Object* object);
    static void Release(ObjectHandle handle);

    static Object* Resolve(ObjectHandle handle) {
        const auto& slots = Slots();
        if (handle.slot >= slots.size())
            return nullptr;
        const Slot& s = slots[handle.slot];
        return s.generation == handle.generation ? s.object : nullptr;
    }
    static bool IsAlive(ObjectHandle handle) { return handle && Resolve(handle) != nullptr; }

    static std::size_t LiveCount();
    // How many handles have been released so far. While it stays put no handle has gone empty:
    // what keeps handles of its own (a copy of some graph) checks them only when it moves.
    static std::uint64_t ReleaseCount() { return s_releases; }
    // One more than the highest slot any handle has had: tables indexed by slot need no more.
    static std::size_t SlotCount() { return Slots().size(); }

private:
    inline static std::uint64_t s_releases = 0;
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    // Defined here so that resolving a reference, which every Ref use does, inlines.
    static std::vector<Slot>& Slots() {
        // Slot 0 stays unused so that a zero handle never resolves.
        static std::vector<Slot> slots(1);
        return slots;
    }
};

// Base of everything a Ref can point at.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectHandle Handle() const { return _handle; }
    // False once destruction has completed (after the frame it was destroyed in).
    bool IsAlive() const { return ObjectRegistry::IsAlive(_handle); }

protected:
    friend class SceneManager;
    Object() : _handle(ObjectRegistry::Register(this)) {}
    // Empties every reference to this object, ahead of freeing it.
    void ReleaseHandle();

private:
    ObjectHandle _handle;
};

}  // namespace engine
