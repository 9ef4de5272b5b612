#include "game/city/move_by_waypoints.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "game/city/level.h"
#include "game/city/police_station.h"
#include "game/city/waypoint.h"
#include "game/city/waypoint_path_builder.h"

namespace game {

void MoveByWaypoints::Construct(WaypointPathBuilder* waypointPathBuilder,
                                PoliceStation* policeStation, Level* level) {
    _waypointPathBuilder = waypointPathBuilder;
    _policeStation = policeStation;
    _level = level;
}

void MoveByWaypoints::MoveToWaypoint(Waypoint* waypoint) {
    _currentStep = 0;
    _currentPath = _waypointPathBuilder
                       ? _waypointPathBuilder->FindPath(_currentWaypoint, waypoint)
                       : std::vector<engine::Ref<Waypoint>>{};
    _isMoving = true;
}

void MoveByWaypoints::MoveToWaypointInstantly(Waypoint* waypoint) {
    _currentStep = 0;
    _currentPath.clear();
    _currentWaypoint = waypoint;
    if (waypoint)
        GetTransform().SetPosition(waypoint->GetTransform().Position());
}

float MoveByWaypoints::CurrentSpeed() const {
    float speed = _speed;
    if (const PoliceStation* station = _policeStation.Get())
        speed *= station->GlobalUpgradeCarsSpeedMultiplier;
    if (const Level* level = _level.Get())
        speed *= level->CarsSpeedBoosterMultiplier() * level->CarsSpeedButtonMultiplier();
    return speed;
}

void MoveByWaypoints::Update() {
    const float deltaTime = engine::Time::DeltaTime();
    Turn(deltaTime);
    Move(deltaTime);
    DrawRoute();
}

void MoveByWaypoints::Turn(float deltaTime) {
    if (_direction.SqrMagnitude() < 1e-10f)
        return;
    engine::Transform& transform = GetTransform();
    const engine::Quaternion look = engine::Quaternion::LookRotation(_direction);
    transform.SetRotation(engine::Quaternion::Slerp(transform.Rotation(), look,
                                                    engine::Clamp01(_rotationSpeed * deltaTime)));
}

void MoveByWaypoints::Move(float deltaTime) {
    if (!_isMoving)
        return;
    if (_currentPath.empty()) {
        _isMoving = false;
        return;
    }
    const int length = static_cast<int>(_currentPath.size());
    if (_currentStep >= length) {
        _isMoving = false;
        OnMovingCompleted.Raise();
        return;
    }
    const Waypoint* target = _currentPath[static_cast<std::size_t>(_currentStep)].Get();
    if (!target) {
        // The waypoint went away with its scene: the route ends here.
        _currentPath.clear();
        _isMoving = false;
        return;
    }
    engine::Transform& transform = GetTransform();
    const engine::Vector3 p = transform.Position();
    const engine::Vector3 goal = target->GetTransform().Position();
    const engine::Vector3 toGoal = goal - p;
    const float d2 = toGoal.SqrMagnitude();
    const float step = CurrentSpeed() * deltaTime;
    if (d2 == 0.0f || d2 <= step * step)
        transform.SetPosition(goal);
    else
        transform.SetPosition(p + toGoal / std::sqrt(d2) * step);
    _direction = toGoal;
    // The distance from before the move: a car landing on a waypoint counts its arrival in
    // the next frame, so it rests one frame on each.
    if (d2 <= _waypointTrackRadius) {
        _currentStep += 1;
        if (_currentStep < length)
            _currentWaypoint = _currentPath[static_cast<std::size_t>(_currentStep)];
    }
}

void MoveByWaypoints::DrawRoute() {
    engine::LineRenderer* line = _pathRenderer.Get();
    engine::Transform* marker = _endWay.Get();
    if (_currentPath.empty()) {
        if (line)
            line->Points.clear();
        if (marker)
            marker->GetGameObject().SetActive(false);
        return;
    }
    const engine::Vector3 raise = engine::Vector3::Up() * _lineYPos;
    if (line) {
        const int length = static_cast<int>(_currentPath.size());
        const int first = std::min(_currentStep, length);
        line->Points.resize(static_cast<std::size_t>(length - first + 1));
        line->Points[0] = GetTransform().Position() + raise;
        for (int k = 1; k <= length - first; ++k) {
            const Waypoint* w = _currentPath[static_cast<std::size_t>(first + k - 1)].Get();
            line->Points[static_cast<std::size_t>(k)] =
                (w ? w->GetTransform().Position() : GetTransform().Position()) + raise;
        }
    }
    if (marker) {
        if (const Waypoint* last = _currentPath.back().Get()) {
            marker->GetGameObject().SetActive(true);
            marker->SetPosition(last->GetTransform().Position());
        }
    }
}

}  // namespace game
