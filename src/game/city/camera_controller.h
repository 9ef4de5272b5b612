#pragma once

#include "engine/content/fields.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "framework/container/reflection.h"
#include "framework/container/service.h"

namespace kelvo {
class TouchInputService;
}

namespace game {

// The game camera: pans over the city with the player's drag, with inertia and inside a box,
// and glides to a target on request. There is no zoom.
//
// The pan stays on the ground plane (y = 0) and keeps the camera's height: each frame the
// finger's movement becomes the stretch of ground it crossed, seen through the camera, and the
// camera follows that stretch times the sensitivity. At 1 the ground under the finger stays
// under it on both axes, anywhere on the screen and at any frame rate.
class CameraController : public engine::Component,
                         public kelvo::IService,
                         public kelvo::IInjectable {
public:
    // The glide's length in seconds.
    static constexpr float MoveToTargetDuration = 0.5f;
    // The inertia the content may give, checked by the content check: at 1 or more the pan
    // velocity never follows the finger, and a drag no longer moves the camera.
    static constexpr float MinInertia = 0.0f;
    static constexpr float MaxInertia = 0.99f;

    // The camera on the same object, found by Construct.
    engine::Ref<engine::Camera> Camera;

    void Construct(kelvo::TouchInputService* inputService);
    // Out of line: the parameters' classes are complete only in the source.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }
    void Remove() override {}

    // Glides to the target's x and z (plus the offset) at the camera's height plus the
    // offset's y; a glide already running is not interrupted, and the end is not clamped.
    void MoveToTarget(engine::Transform* target);

    bool MoveAllowed() const { return _moveAllowed; }
    // World units per frame, on the ground plane.
    engine::Vector3 CurrentVelocity() const { return _currentVelocity; }
    float MouseSensitivity() const { return _mouseSensitivity; }
    float Inertia() const { return _inertia; }
    engine::Collider* CameraBounds() const { return _cameraBounds.Get(); }

    static void DeclareFields(auto& f) {
        f.Add("_mouseSensitivity", &CameraController::_mouseSensitivity)
            // Its range is checked with the city, whose message says why 1 is wrong.
            .Add("_inertia", &CameraController::_inertia)
            .Add("_moveToTargetOffset", &CameraController::_moveToTargetOffset)
            .Add("_cameraBounds", &CameraController::_cameraBounds);
    }

protected:
    void Update() override;

private:
    // The ground the finger crossed this frame, as the camera's movement that follows it.
    engine::Vector3 DraggedGround();

    // How far the ground moves for the ground the finger crosses: 1 keeps it under the finger.
    float _mouseSensitivity = 1;
    // MinInertia to MaxInertia: how slowly the pan velocity follows the finger.
    float _inertia = 0.9f;
    engine::Vector3 _moveToTargetOffset;
    engine::Ref<engine::Collider> _cameraBounds;
    engine::Vector3 _currentVelocity;
    // While a drag lasts, where the pointer was at the last frame, screen pixels.
    bool _dragging = false;
    engine::Vector2 _lastPointer;
    kelvo::TouchInputService* _inputService = nullptr;
    bool _moveAllowed = true;
    engine::Tween _glide;
};

}  // namespace game
