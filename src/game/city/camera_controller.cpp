#include "game/city/camera_controller.h"

#include <optional>

#include "engine/core/ray.h"
#include "engine/input/input.h"
#include "framework/services/touch_input_service.h"

namespace game {

kelvo::MethodInfo CameraController::ConstructMethodInfo() {
    return kelvo::MethodOf<&CameraController::Construct>();
}

void CameraController::Construct(kelvo::TouchInputService* inputService) {
    _inputService = inputService;
    Camera = GetGameObject().GetComponent<engine::Camera>();
}

namespace {

// Where a screen point's ray meets the ground, or nothing for a ray that does not go down to it
// (at or above the horizon).
std::optional<engine::Vector3> GroundAt(const engine::Camera& camera, engine::Vector2 pixels) {
    const engine::Ray ray = camera.ScreenPointToRay(pixels);
    if (ray.origin.y <= 0 || ray.direction.y > -1e-4f)
        return std::nullopt;
    return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
}

}  // namespace

engine::Vector3 CameraController::DraggedGround() {
    const engine::Camera* camera = Camera.Get();
    const bool pressed = _inputService && _inputService->MousePressed();
    if (!camera || (!pressed && !_dragging)) {
        _dragging = false;
        return {};
    }
    // The pointer as the input stage left it, whatever order the components update in; the
    // frame of the release still brings the stretch since the last one.
    const engine::Vector2 now = engine::Input::MousePosition();
    const engine::Vector2 before = _dragging ? _lastPointer : now;
    _dragging = pressed;
    _lastPointer = now;
    if (now == before)
        return {};
    // Moving the camera along the ground shifts the whole picture of the ground by as much, so
    // the ground seen at `before` comes to `now` when the camera moves by their difference.
    const std::optional<engine::Vector3> grabbed = GroundAt(*camera, before);
    const std::optional<engine::Vector3> here = GroundAt(*camera, now);
    if (!grabbed || !here)
        return {};
    return {grabbed->x - here->x, 0, grabbed->z - here->z};
}

void CameraController::Update() {
    if (!_moveAllowed) {
        _dragging = false;
        return;
    }
    const engine::Vector3 target = DraggedGround();
    const float t = engine::Clamp01(1 - _inertia);
    _currentVelocity = _currentVelocity + (target - _currentVelocity) * t;

    engine::Transform& transform = GetTransform();
    // Per frame, not per second: each frame follows the ground crossed in it, so a slow frame
    // pans no farther than the finger went.
    engine::Vector3 position = transform.Position() + _currentVelocity * _mouseSensitivity;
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
