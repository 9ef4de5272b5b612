/*
 * Turns presses on a stick into a direction and start and stop events, which a service relays.
 * Pointer positions arrive in screen pixels; Tilt converts them to a direction and a handle
 * position, and Stop resets both. A press flag gates dragging and stopping, so neither acts
 * without a press.
 */
#include "framework/services/joystick.h"

#include <string>

#include "engine/content/content_error.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "framework/services/resource_provider.h"
#include "framework/services/screen_point.h"

namespace kelvo {

engine::RectTransform& Joystick::Ring() const {
    if (engine::RectTransform* ring = Background.Get())
        return *ring;
    return GetRectTransform();
}

void Joystick::PointerDown(engine::Vector2 position) {
    // Moves the ring before Tilt measures from its centre, so a dynamic press starts at about zero
    // tilt.
    if (Dynamic && Background)
        PlaceAtScreenPoint(*Background, position);
    _inInput = true;
    Tilt(position);
    OnInputStart.Raise();
}

void Joystick::PointerDrag(engine::Vector2 position) {
    if (_inInput)
        Tilt(position);
}

void Joystick::PointerUp(engine::Vector2, bool) {
    Stop();
}

void Joystick::OnDisable() {
    Selectable::OnDisable();
    Stop();
}

void Joystick::Tilt(engine::Vector2 position) {
    const engine::RectTransform& ring = Ring();
    const engine::Canvas* canvas = ring.FindCanvas();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    // HandleRange may be zero, which would divide by zero below.
    const float range = HandleRange > 0 ? HandleRange : 1.0f;
    // With scale 2 and range 100, a finger 100 pixels right gives tilt 0.5 and moves the handle 50
    // units.
    engine::Vector2 tilt = (position - ScreenPointOf(ring)) / (scale * range);
    tilt = engine::Vector2::ClampMagnitude(tilt, 1);
    // The dead zone zeroes only the direction; the handle still follows the finger.
    _direction = tilt.Magnitude() < DeadZone ? engine::Vector2::Zero() : tilt;
    if (engine::RectTransform* handle = Handle.Get())
        handle->SetAnchoredPosition(tilt * range);
}

void Joystick::Stop() {
    if (!_inInput)
        return;
    // State is cleared before the event, so handlers read a zero direction.
    _inInput = false;
    _direction = engine::Vector2::Zero();
    if (engine::RectTransform* handle = Handle.Get())
        handle->SetAnchoredPosition(engine::Vector2::Zero());
    OnInputStop.Raise();
}

JoystickService::JoystickService(IResourceProvider* resourceProvider) {
    RequireDependency(resourceProvider, "JoystickService", "IResourceProvider");
    auto& copy = resourceProvider->LoadInstance<engine::Transform>(_dynamicJoystickPath);
    Joystick* joystick = copy.GetGameObject().GetComponentInChildren<Joystick>(true);
    if (!joystick) {
        // The copy already exists, so it would outlive the failed constructor.
        engine::GameObject::Destroy(copy.GetGameObject());
        throw engine::ContentError("the template at '" + std::string(_dynamicJoystickPath) +
                                   "' has no Joystick");
    }
    _joystick = joystick;
    _onInputStart = joystick->OnInputStart.Subscribe([this] { OnInputStart.Raise(); });
    _onInputStop = joystick->OnInputStop.Subscribe([this] { OnInputStop.Raise(); });
}

}  // namespace kelvo
