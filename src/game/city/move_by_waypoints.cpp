/*
 * Carries an object along a list of waypoints and draws what is left of the way. Each route goes
 * through SetRoute, which copies the positions into _pathPositions, index for index with
 * _currentPath, and has the line laid again. In Update, Turn follows the direction that the
 * previous Move stored, Move advances _currentStep, and DrawRoute then shows that frame's result.
 */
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
    // A marker anywhere below this object would ride along with it, so the parents are searched
    // and the marker is cut loose. From then on OnDestroy must remove it by hand.
    engine::Transform* marker = _endWay.Get();
    if (marker && !_ownsEndWay) {
        for (const engine::Transform* t = marker->Parent(); t; t = t->Parent()) {
            if (t == &GetTransform()) {
                marker->SetParent(nullptr);
                _ownsEndWay = true;
                break;
            }
        }
    }
}

void MoveByWaypoints::OnDestroy() {
    if (engine::Transform* marker = _endWay.Get(); marker && _ownsEndWay)
        engine::GameObject::Destroy(marker->GetGameObject());
}

void MoveByWaypoints::SetRoute(std::vector<engine::Ref<Waypoint>> path) {
    _currentPath = std::move(path);
    _pathPositions.clear();
    _pathPositions.reserve(_currentPath.size());
    // A missing waypoint still takes a slot, since both lists share one index; Move tests the
    // reference before using the position.
    for (const engine::Ref<Waypoint>& w : _currentPath)
        _pathPositions.push_back(w ? w->GetTransform().Position() : engine::Vector3{});
    _lineStep = -1;
    if (engine::Transform* marker = _endWay.Get(); marker && !_pathPositions.empty())
        marker->SetPosition(_pathPositions.back());
}

void MoveByWaypoints::MoveToWaypoint(Waypoint* waypoint) {
    _currentStep = 0;
    SetRoute(_waypointPathBuilder ? _waypointPathBuilder->FindPath(_currentWaypoint, waypoint)
                                  : std::vector<engine::Ref<Waypoint>>{});
    _isMoving = true;
}

void MoveByWaypoints::MoveToWaypointInstantly(Waypoint* waypoint) {
    _currentStep = 0;
    // _isMoving may still be set here; Move then finds the empty path, clears the flag and raises
    // nothing.
    SetRoute({});
    _currentWaypoint = waypoint;
    if (waypoint)
        GetTransform().SetPosition(waypoint->GetTransform().Position());
}

// Worked out anew by each Move, so a speed-up starting mid-route counts at once. A base of 2 with
// multipliers 1.5, 2 and 1 gives 6.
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
    // Along one stretch of street the direction only shortens: the look stays the same.
    const bool sameWay = engine::Vector3::Dot(_direction, _lookDirection) > 0 &&
                         engine::Vector3::Cross(_direction, _lookDirection).SqrMagnitude() <=
                             1e-12f * _direction.SqrMagnitude() * _lookDirection.SqrMagnitude();
    // The test allows a sine of up to 0.000001 between the directions, whatever their lengths.
    // From (5,0,0) to (2,0,0) the cross is 0 and the dot 10, so the cached rotation is kept.
    if (!sameWay) {
        _lookDirection = _direction;
        _look = engine::Quaternion::LookRotation(_direction);
    }
    engine::Transform& transform = GetTransform();
    const engine::Quaternion current = transform.Rotation();
    if (current == _look)
        return;
    // Covers a share of the remaining angle: speed 5 and 0.02 s give a tenth. The clamp stops a
    // long frame at the look.
    transform.SetRotation(
        engine::Quaternion::Slerp(current, _look, engine::Clamp01(_rotationSpeed * deltaTime)));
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
        // Cleared before the event, so that a listener may call MoveToWaypoint and its new route
        // keeps moving.
        _isMoving = false;
        OnMovingCompleted.Raise();
        return;
    }
    if (!_currentPath[static_cast<std::size_t>(_currentStep)]) {
        // The waypoint went away with its scene: the route ends here.
        SetRoute({});
        _isMoving = false;
        return;
    }
    engine::Transform& transform = GetTransform();
    const engine::Vector3 p = transform.Position();
    const engine::Vector3 goal = _pathPositions[static_cast<std::size_t>(_currentStep)];
    const engine::Vector3 toGoal = goal - p;
    const float d2 = toGoal.SqrMagnitude();
    const float step = CurrentSpeed() * deltaTime;
    // A goal within one step is landed on exactly, without overshoot. Speed 2 and 0.05 s make a
    // step of 0.1: a goal 0.08 away gives 0.0064 against 0.01 and is reached.
    if (d2 == 0.0f || d2 <= step * step)
        transform.SetPosition(goal);
    else
        transform.SetPosition(p + toGoal / std::sqrt(d2) * step);
    _direction = toGoal;
    // The distance from before the move: a car landing on a waypoint counts its arrival in
    // the next frame, so it rests one frame on each.
    if (d2 <= _waypointTrackRadius) {
        _currentStep += 1;
        // The current waypoint becomes the next one to drive to, so a new route starts from there.
        // On A, B, C, reaching A makes it B; reaching C leaves it at C.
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
        if (marker && marker->GetGameObject().ActiveSelf())
            marker->GetGameObject().SetActive(false);
        return;
    }
    const engine::Vector3 raise = engine::Vector3::Up() * _lineYPos;
    if (line) {
        // Point 0 is the car; then the waypoints still ahead, from the one driven to.
        const int length = static_cast<int>(_pathPositions.size());
        const int first = std::min(_currentStep, length);
        // Waypoints are laid again only when the step or route changes. With 5 waypoints and step
        // 2 there are 4 points: the object, then waypoints 2, 3 and 4.
        if (_lineStep != first) {
            _lineStep = first;
            line->Points.resize(static_cast<std::size_t>(length - first + 1));
            for (int k = 1; k <= length - first; ++k) {
                line->Points[static_cast<std::size_t>(k)] =
                    _pathPositions[static_cast<std::size_t>(first + k - 1)] + raise;
            }
        }
        line->Points[0] = GetTransform().Position() + raise;
    }
    if (marker) {
        if (!_ownsEndWay)
            marker->SetPosition(_pathPositions.back());
        if (!marker->GetGameObject().ActiveSelf())
            marker->GetGameObject().SetActive(true);
    }
}

}  // namespace game
