/*
 * Carries a component between idle and live and logs callbacks that fail. SetEnabled and the
 * owning object's RefreshActive both go through Activate and Deactivate, where _live keeps
 * OnEnable and OnDisable paired. Flags, revisions and the manager's list change before the
 * callback, so a callback that toggles the component again meets the new state.
 */
#include "engine/scene/component.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}

const std::string& Component::Name() const {
    return _gameObject->Name();
}

void Component::LogFailure(const char* callback, const char* error) const {
    Log::Error("{} of '{}' failed: {}", callback, _gameObject->Name(), error);
}

void Component::Activate() {
    if (!_awoken) {
        _awoken = true;
        Guarded("Awake", [this] { Awake(); });
    }
    // Tested after Awake, which may have disabled the component, deactivated the object or already
    // made it live through SetEnabled.
    if (_enabled && !_live && _gameObject->ActiveInHierarchy()) {
        _live = true;
        ++_structureRevision;
        _gameObject->TouchSubtree();
        SceneManager::Current().MarkLive(*this);
        Guarded("OnEnable", [this] { OnEnable(); });
    }
}

void Component::Deactivate() {
    if (!_live)
        return;
    _live = false;
    ++_structureRevision;
    _gameObject->TouchSubtree();
    SceneManager::Current().UnmarkLive(*this);
    Guarded("OnDisable", [this] { OnDisable(); });
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    // Before Awake, or on an inactive object, only the flag is kept; Activate reads it later.
    if (!_awoken || !_gameObject->ActiveInHierarchy())
        return;
    if (enabled) {
        Activate();
    } else {
        Deactivate();
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!_gameObject->ActiveInHierarchy()) {
        Log::Warning("a routine cannot start on '{}' because the object is inactive",
                     _gameObject->Name());
        return {};
    }
    return _routines.Start(std::move(routine));
}

}  // namespace engine
