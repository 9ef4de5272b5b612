/*
 * Runs a car's cycle from idle to mission and back. An idle Update asks the mission manager for
 * work, AssignOnMission subscribes to both endings and starts the mover, arrival starts the
 * mission's execution, and the mission's completion clears _currentMission, which makes the car
 * idle again. Construct must come first: until it has set the mission manager, Update does
 * nothing.
 */
#include "game/city/police_car.h"

#include "game/city/level.h"
#include "game/city/mission.h"
#include "game/city/mission_manager.h"
#include "game/city/mission_point.h"
#include "game/city/move_by_waypoints.h"
#include "game/city/police_station.h"
#include "game/city/waypoint.h"

namespace game {

void PoliceCar::Construct(MissionManager* missionManager, WaypointPathBuilder* waypointPathBuilder,
                          game::Waypoint* waypoint, game::PoliceStation* policeStation,
                          Level* level) {
    _level = level;
    PoliceStation = policeStation;
    _missionManager = missionManager;
    _moveByWaypoints->Construct(waypointPathBuilder, policeStation, level);
    _moveByWaypoints->MoveToWaypointInstantly(waypoint);
    if (level) {
        _speedChangedSubscription =
            level->OnSpeedMultiplierChanged.Subscribe([this] { UpdateSmokeVisual(); });
    }
    // The event reports only later changes, so the look for the present multipliers is set here.
    UpdateSmokeVisual();
}

void PoliceCar::Update() {
    if (_currentMission || !_missionManager)
        return;
    // A mission can end while the car is still driving; this halts the old route before new work
    // is taken.
    _moveByWaypoints->Stop();
    AssignOnMission(_missionManager->GetActiveSimpleMission());
}

void PoliceCar::AssignOnMission(const std::shared_ptr<Mission>& mission) {
    if (!mission)
        return;
    _currentMission = mission;
    _missionCompletedSubscription = mission->OnCompleted.Subscribe(
        [this](Mission& m, bool success) { MissionCompleted(m, success); });
    mission->AssignPoliceCar(this);
    _movingCompletedSubscription =
        _moveByWaypoints->OnMovingCompleted.Subscribe([this] { MovingCompleted(); });
    game::MissionPoint* point = mission->MissionPoint.Get();
    _moveByWaypoints->MoveToWaypoint(point ? point->Waypoint.Get() : nullptr);
    SetSleepVisible(false);
}

void PoliceCar::MovingCompleted() {
    // One arrival starts one execution. The handler drops its own subscription during the raise,
    // which the event has to allow.
    _movingCompletedSubscription.Reset();
    if (_currentMission)
        _currentMission->StartExecution();
}

void PoliceCar::MissionCompleted(Mission&, bool) {
    _movingCompletedSubscription.Reset();
    _missionCompletedSubscription.Reset();
    // This may release the last owner of the mission, so nothing after it may use the mission.
    _currentMission.reset();
    SetSleepVisible(true);
}

void PoliceCar::UpdateSmokeVisual() {
    const Level* level = _level.Get();
    // The booster hides the button's look: multipliers 2 and 1.5 show the booster visual alone.
    // Without a level the default is shown.
    const bool booster = level && level->CarsSpeedBoosterMultiplier() > 1;
    const bool button = !booster && level && level->CarsSpeedButtonMultiplier() > 1;
    if (auto* go = _boosterVisualGo.Get())
        go->SetActive(booster);
    if (auto* go = _buttonVisualGo.Get())
        go->SetActive(button);
    if (auto* go = _defaultVisualGo.Get())
        go->SetActive(!booster && !button);
}

void PoliceCar::SetSleepVisible(bool visible) {
    if (auto* go = _sleepPsGo.Get())
        go->SetActive(visible);
}

void PoliceCar::OnDestroy() {
    _speedChangedSubscription.Reset();
    _movingCompletedSubscription.Reset();
    _missionCompletedSubscription.Reset();
}

}  // namespace game
