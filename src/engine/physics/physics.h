#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/core/ray.h"

namespace engine {

class Camera;
class Engine;

// Implemented by components that want to hear about trigger overlaps of their object's
// colliders. Both objects of a pair are told, the trigger's first. Calls come once a frame,
// after tweens have moved things, and also at once when a collider of an overlapping pair is
// disabled or its object deactivated. A listener hears only while it is enabled and its object
// is active and not going away: a destroyed (or unloaded) side hears nothing, while the other
// side still hears its Exit. A side hears Exit only after it heard Enter.
class ITriggerListener {
public:
    virtual ~ITriggerListener() = default;
    virtual void OnTriggerEnter(Collider& other) = 0;
    virtual void OnTriggerExit(Collider& other) = 0;
};

// Whether ray casts stop at triggers.
enum class TriggerHits { Hit, Ignore };

// The live colliders of one engine: what ray casts walk and trigger overlaps are found among.
// Reached as Engine::System<PhysicsSystem>().
class PhysicsSystem {
public:
    explicit PhysicsSystem(Engine& engine);
    ~PhysicsSystem();
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The nearest hit along the ray, no distance limit, among colliders whose layer is in
    // `layerMask` (bit n for layer n).
    bool Raycast(const Ray& ray, int layerMask, RaycastHit& hit,
                 TriggerHits triggers = TriggerHits::Hit);

private:
    friend class Collider;

    // `a` is the trigger (the earlier one of two triggers); its listeners hear first.
    struct Pair {
        Collider* a;
        Collider* b;
        std::uint64_t key;
        bool told[2];  // whether side a, side b has heard Enter: only they hear Exit
    };

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    // Finds which trigger pairs start and stop overlapping this frame, and tells them.
    void UpdateTriggers();
    void TellExit(const Pair& pair);
    void Tell(Collider& self, Collider& other, bool enter);

    // A live collider with its object and transform, which never change while it lives:
    // a cast can fetch all three at once instead of one after another.
    struct Entry {
        Collider* collider;
        const GameObject* object;
        const Transform* transform;
    };

    Engine& _engine;
    std::uint64_t _hook = 0;
    std::vector<Entry> _colliders;
    std::uint32_t _nextSerial = 1;
    // Overlapping pairs, in the order they began.
    std::vector<Pair> _pairs;
};

// Scene queries of the running engine.
class Physics {
public:
    static bool Raycast(const Ray& ray, int layerMask, RaycastHit& hit,
                        TriggerHits triggers = TriggerHits::Hit);
    // The ray from `camera` through a screen point in pixels.
    static bool RaycastFromScreen(const Camera& camera, Vector2 pixels, int layerMask,
                                  RaycastHit& hit, TriggerHits triggers = TriggerHits::Hit);
};

}  // namespace engine
