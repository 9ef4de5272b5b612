#include "framework/services/touch_input_service.h"

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_event_system.h"

namespace kelvo {

void TouchInputService::OnEnable() {
    engine::PointerSurface& surface = engine::UiEventSystem::Current().Surface();
    _onPress = surface.OnPress.Subscribe([this](engine::Vector2 p) { PointerDown(p); });
    _onRelease = surface.OnRelease.Subscribe([this](engine::Vector2 p) { PointerUp(p); });
}

// A press that began while listening must not stay down once the release can no longer be
// heard: the camera would follow a pointer that is up.
void TouchInputService::OnDisable() {
    _onPress.Reset();
    _onRelease.Reset();
    Reset();
}

void TouchInputService::PointerDown(engine::Vector2 position) {
    // A second finger down means a pinch, which is not a drag.
    if (engine::Input::TouchCount() == 2)
        return;
    _mousePressed = true;
    _lastMousePosition = position;
}

// The surface speaks in the Input stage, before Update, so the movement of the frame the
// pointer went down in counts from the press itself.
void TouchInputService::Update() {
    if (!_mousePressed)
        return;
    const engine::Vector2 p = engine::Input::MousePosition();
    _mouseDelta = (p - _lastMousePosition) / ScaleFactor();
    _lastMousePosition = p;
    _totalMouseDelta += _mouseDelta;
}

void TouchInputService::PointerUp(engine::Vector2 position) {
    // Only a press heard here has a release to judge.
    if (!_mousePressed)
        return;
    struct ResetAtEnd {
        TouchInputService& self;
        ~ResetAtEnd() { self.Reset(); }
    } reset{*this};
    // The release comes before this frame's Update: what moved since the last one is part of
    // the gesture too, or a quick flick would read as a tap.
    const engine::Vector2 total =
        _totalMouseDelta + (position - _lastMousePosition) / ScaleFactor();
    if (total.Magnitude() <= kTapSlop)
        Tap(position);
}

void TouchInputService::Tap(engine::Vector2 position) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera)
        throw engine::MissingReferenceError("a tap needs a main camera to cast from");
    engine::RaycastHit hit;
    if (!engine::Physics::RaycastFromScreen(*camera, position, _raycastMask, hit))
        return;
    if (auto* target = hit.collider->GetGameObject().GetComponent<ITouchRaycastTarget>())
        target->HandleClick();
}

void TouchInputService::Reset() {
    _mousePressed = false;
    _mouseDelta = engine::Vector2::Zero();
    _totalMouseDelta = engine::Vector2::Zero();
}

}  // namespace kelvo
