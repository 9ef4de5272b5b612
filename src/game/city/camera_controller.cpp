#include "game/city/camera_controller.h"

#include "engine/core/time.h"
#include "framework/services/touch_input_service.h"

namespace game {

kelvo::MethodInfo CameraController::ConstructMethodInfo() {
    return kelvo::MethodOf<&CameraController::Construct>();
}

void CameraController::Construct(kelvo::TouchInputService* inputService) {
    _inputService = inputService;
    Camera = GetGameObject().GetComponent<engine::Camera>();
}

void CameraController::Update() {
    if (!_moveAllowed)
        return;
    const engine::Vector2 drag = _inputService ? _inputService->MouseDelta() : engine::Vector2{};
    const engine::Vector3 target{-drag.x, 0, -drag.y};
    const float t = engine::Clamp01(1 - _inertia);
    _currentVelocity = _currentVelocity + (target - _currentVelocity) * t;

    engine::Transform& transform = GetTransform();
    const engine::Vector3 movement =
        (transform.Right() * _currentVelocity.x + transform.Forward() * _currentVelocity.z) *
        _mouseSensitivity * engine::Time::DeltaTime();
    engine::Vector3 position = transform.Position() + movement;
    // Only the position is held inside the box; the velocity keeps pushing against the wall.
    if (engine::Collider* bounds = _cameraBounds.Get())
        position = bounds->WorldBounds().ClosestPoint(position);
    transform.SetPosition(position);
}

void CameraController::MoveToTarget(engine::Transform* target) {
    if (!_moveAllowed || !target)
        return;
    _moveAllowed = false;
    engine::Transform& transform = GetTransform();
    const engine::Vector3 to = target->Position();
    const engine::Vector3 end{to.x + _moveToTargetOffset.x,
                              transform.Position().y + _moveToTargetOffset.y,
                              to.z + _moveToTargetOffset.z};
    engine::Ref<CameraController> self(this);
    _glide = engine::Tweens::Move(transform, end, MoveToTargetDuration).OnComplete([self] {
        if (CameraController* camera = self.Get())
            camera->_moveAllowed = true;
    });
}

}  // namespace game
