#pragma once

#include <vector>

#include "engine/content/fields.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/render/renderers.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

namespace game {

class Level;
class PoliceStation;
class Waypoint;
class WaypointPathBuilder;

// Drives its object along a route of waypoints at a constant speed, turning smoothly and
// drawing the rest of the route as a line with a marker at its end. Each frame: turning, then
// position, then the route line.
class MoveByWaypoints : public engine::Component {
public:
    // Raised in the frame after the last waypoint of a route has been reached.
    engine::Event<> OnMovingCompleted;

    void Construct(WaypointPathBuilder* waypointPathBuilder, PoliceStation* policeStation,
                   Level* level);

    // Drives from the current waypoint to `waypoint` by the route with the fewest waypoints.
    // When there is none the mover stops in its next frame and raises nothing.
    void MoveToWaypoint(Waypoint* waypoint);
    // Stands on `waypoint` at once, with no route.
    void MoveToWaypointInstantly(Waypoint* waypoint);
    void Stop() { _isMoving = false; }

    bool IsMoving() const { return _isMoving; }
    Waypoint* CurrentWaypoint() const { return _currentWaypoint.Get(); }
    const std::vector<engine::Ref<Waypoint>>& CurrentPath() const { return _currentPath; }
    int CurrentStep() const { return _currentStep; }
    // World units per second with every multiplier applied.
    float CurrentSpeed() const;
    float BaseSpeed() const { return _speed; }
    engine::Transform* EndWay() const { return _endWay.Get(); }

    static void DeclareFields(auto& f) {
        f.Add("_speed", &MoveByWaypoints::_speed, engine::NonNegative)
            .Add("_rotationSpeed", &MoveByWaypoints::_rotationSpeed, engine::NonNegative)
            .Add("_waypointTrackRadius", &MoveByWaypoints::_waypointTrackRadius,
                 engine::NonNegative)
            .Add("_pathRenderer", &MoveByWaypoints::_pathRenderer)
            .Add("_endWay", &MoveByWaypoints::_endWay)
            .Add("_lineYPos", &MoveByWaypoints::_lineYPos);
    }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Turn(float deltaTime);
    void Move(float deltaTime);
    void DrawRoute();
    void SetRoute(std::vector<engine::Ref<Waypoint>> path);

    float _speed = 1;
    float _rotationSpeed = 1;
    // Arrival threshold, compared with the squared distance.
    float _waypointTrackRadius = 0.001f;
    engine::Ref<engine::LineRenderer> _pathRenderer;
    engine::Ref<engine::Transform> _endWay;
    // Height of the route line above the waypoints.
    float _lineYPos = 0.15f;
    WaypointPathBuilder* _waypointPathBuilder = nullptr;
    engine::Ref<PoliceStation> _policeStation;
    engine::Ref<Waypoint> _currentWaypoint;
    std::vector<engine::Ref<Waypoint>> _currentPath;
    int _currentStep = 0;
    engine::Vector3 _direction;
    bool _isMoving = false;
    engine::Ref<Level> _level;

    // Streets do not move: the route's positions are read once, when it is found.
    std::vector<engine::Vector3> _pathPositions;
    // The step the line's points after the first were laid for; -1 when they need laying.
    int _lineStep = -1;
    // The direction the cached look rotation was made for.
    engine::Vector3 _lookDirection;
    engine::Quaternion _look;
    // The destination marker, taken off the car so that it stays put while the car drives;
    // it goes with the car.
    bool _ownsEndWay = false;
};

}  // namespace game
