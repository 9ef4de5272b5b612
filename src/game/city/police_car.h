#pragma once

#include <memory>

#include "engine/content/fields.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace game {

class Level;
class Mission;
class MissionManager;
class MoveByWaypoints;
class PoliceStation;
class Waypoint;
class WaypointPathBuilder;

// A worker of a station: while idle it takes the oldest waiting simple mission every frame,
// drives there along the waypoints, hands over to the mission for its execution, and is idle
// again where it stands when the mission ends.
class PoliceCar : public engine::Component {
public:
    // The owning station.
    engine::Ref<game::PoliceStation> PoliceStation;

    // Called by the game factory right after the car is made; places it on `waypoint`.
    void Construct(MissionManager* missionManager, WaypointPathBuilder* waypointPathBuilder,
                   game::Waypoint* waypoint, game::PoliceStation* policeStation, Level* level);

    // Sends the car to `mission`; an empty mission does nothing.
    void AssignOnMission(const std::shared_ptr<Mission>& mission);
    // Shows the look of the fastest running speed-up.
    void UpdateSmokeVisual();

    const std::shared_ptr<Mission>& CurrentMission() const { return _currentMission; }
    MoveByWaypoints& Mover() const { return *_moveByWaypoints; }

    static void DeclareFields(auto& f) {
        f.Add("_moveByWaypoints", &PoliceCar::_moveByWaypoints)
            .Add("_defaultVisualGo", &PoliceCar::_defaultVisualGo)
            .Add("_boosterVisualGo", &PoliceCar::_boosterVisualGo)
            .Add("_buttonVisualGo", &PoliceCar::_buttonVisualGo)
            .Add("_sleepPsGo", &PoliceCar::_sleepPsGo);
    }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void MovingCompleted();
    void MissionCompleted(Mission& mission, bool success);
    void SetSleepVisible(bool visible);

    engine::Ref<MoveByWaypoints> _moveByWaypoints;
    engine::Ref<engine::GameObject> _defaultVisualGo;
    engine::Ref<engine::GameObject> _boosterVisualGo;
    engine::Ref<engine::GameObject> _buttonVisualGo;
    engine::Ref<engine::GameObject> _sleepPsGo;
    std::shared_ptr<Mission> _currentMission;
    MissionManager* _missionManager = nullptr;
    engine::Ref<Level> _level;

    engine::Event<Mission&, bool>::Subscription _missionCompletedSubscription;
    engine::Event<>::Subscription _movingCompletedSubscription;
    engine::Event<>::Subscription _speedChangedSubscription;
};

}  // namespace game
