#pragma once

#include <cstdint>
#include <string>

#include "engine/core/guarded.h"
#include "engine/routine/routine.h"
#include "engine/scene/object_registry.h"

namespace engine {

class GameObject;
class Transform;
class SceneManager;

// Behaviour attached to a scene object. The engine calls, in this order over its life:
//   Awake      once, when its object is first active (at once if it already is);
//   OnEnable   each time it becomes enabled on an active object;
//   Start      once, before its first Update;
//   Update     every frame, then LateUpdate after every Update of the frame;
//   OnDisable  each time it stops being enabled and active (also before OnDestroy);
//   OnDestroy  once, at the end of the frame it was destroyed in, if Awake ran.
// Routines started on a component stop when its object is deactivated or destroyed.
class Component : public Object {
public:
    ~Component() override;

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    const std::string& Name() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy: what receives Update.
    bool IsActiveAndEnabled() const { return _live; }

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // Moves on whenever a component anywhere starts or stops being active and enabled, and
    // whenever an object changes parent or place among its siblings: what walks the live tree
    // may keep its findings while this stays put.
    static std::uint64_t StructureRevision() { return _structureRevision; }

    // Refused with a warning on an inactive object, as its routines could never run.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle) { _routines.Stop(handle); }
    void StopAllCoroutines() { _routines.StopAll(); }

protected:
    Component() = default;

    // Once, as soon as it is on its object, before any other callback and whether or not the
    // object is active; for links to the object's other parts that must hold while it sleeps.
    virtual void OnAttached() {}
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions tell the engine that a component has no per-frame work, so it stops
    // calling them; overrides must not call them.
    virtual void Update() { _hasUpdate = false; }
    virtual void LateUpdate() { _hasLateUpdate = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    inline static std::uint64_t _structureRevision = 1;

    friend class SceneManager;
    friend class CallbackList;

    // Awake if due, then OnEnable if enabled; called when the object turns active.
    void Activate();
    // OnDisable if it was live; called when the object turns inactive or goes away.
    void Deactivate();
    // Runs one callback; a failure is logged and does not stop the frame.
    template <typename F>
    void Guarded(const char* callback, F&& run) {
        GuardedCall(std::forward<F>(run),
                    [&](const std::string& error) { LogFailure(callback, error.c_str()); });
    }
    void LogFailure(const char* callback, const char* error) const;

    GameObject* _gameObject = nullptr;
    std::uint64_t _sequence = 0;            // creation order: the order of Update within a frame
    std::int32_t _listIndex[2] = {-1, -1};  // places in the per-frame callback lists
    bool _hasUpdate = true;
    bool _hasLateUpdate = true;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _live = false;
    bool _destroyRequested = false;
    RoutineRunner _routines;
};

}  // namespace engine
