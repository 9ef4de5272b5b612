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
// The pan moves the camera by drag × sensitivity × frame time, so a sensitivity of
// (frame rate) × (world units per canvas unit at the ground) keeps the ground under the finger.
class CameraController : public engine::Component,
                         public kelvo::IService,
                         public kelvo::IInjectable {
public:
    // The glide's length in seconds.
    static constexpr float MoveToTargetDuration = 0.5f;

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
    engine::Vector3 CurrentVelocity() const { return _currentVelocity; }
    float MouseSensitivity() const { return _mouseSensitivity; }
    float Inertia() const { return _inertia; }
    engine::Collider* CameraBounds() const { return _cameraBounds.Get(); }

    static void DeclareFields(auto& f) {
        f.Add("_mouseSensitivity", &CameraController::_mouseSensitivity)
            .Add("_inertia", &CameraController::_inertia)
            .Add("_moveToTargetOffset", &CameraController::_moveToTargetOffset)
            .Add("_cameraBounds", &CameraController::_cameraBounds);
    }

protected:
    void Update() override;

private:
    float _mouseSensitivity = 1;
    // 0 to 0.99: how slowly the pan velocity follows the finger.
    float _inertia = 0.9f;
    engine::Vector3 _moveToTargetOffset;
    engine::Ref<engine::Collider> _cameraBounds;
    engine::Vector3 _currentVelocity;
    kelvo::TouchInputService* _inputService = nullptr;
    bool _moveAllowed = true;
    engine::Tween _glide;
};

}  // namespace game
