#pragma once

#include <vector>

#include "engine/content/fields.h"
#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/ref.h"
#include "framework/container/reflection.h"
#include "framework/state_machine/game_state.h"
#include "game/city/mission.h"

namespace kelvo {
class ICoroutineRunner;
}

namespace game {

class CameraController;
class CriminalData;
class GameEventData;
class IOpenPoliceStationPopup;
class IPopupFactory;
class Level;
class MissionManager;
class PoliceStation;
class ProgressService;

// Prepares a level's first game event and criminal, then initialises the level. It switches
// to no other state itself.
class InitializeGameplayState : public kelvo::AGameStateSimple {
public:
    void Construct(ProgressService* progressService, Level* level);
    // Out of line: the parameters' classes are complete only in the source.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }

    void Enter() override;
    void Exit() override {}

    static void DeclareFields(auto& f) {
        f.Add("_startGameEventData", &InitializeGameplayState::_startGameEventData)
            .Add("_startCriminalData", &InitializeGameplayState::_startCriminalData);
    }

private:
    GameEventData* _startGameEventData = nullptr;
    CriminalData* _startCriminalData = nullptr;
    ProgressService* _progressService = nullptr;
    Level* _level = nullptr;
};

// Normal play: keeps simple missions waiting for the cars and, while allowed, attempts an
// extra mission every 120 s. Money changes are refused from its exit until its next entry.
class CityPatrollingState : public kelvo::AGameStateSimple {
public:
    // Whether the extra mission countdown runs. Every entry turns it off; the tutorial turns
    // it on.
    bool GenerateExtraMissions = true;

    // Also makes a fresh extra mission timer and turns GenerateExtraMissions off.
    void Construct(MissionManager* missionManager, Level* level,
                   kelvo::ICoroutineRunner* coroutineRunner, ProgressService* progressService);
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }

    void Enter() override;
    void Exit() override;

    // Seconds left before the next extra mission attempt.
    float ExtraMissionCountdown() const { return _extraMissionCountdown; }

    static void DeclareFields(auto&) {}

private:
    // Tops up when no simple mission waits without a car: one to three attempts.
    void CheckForMissionsEnough();
    void SimpleMissionCompleted(SimpleMission& mission, const MissionResult& missionResult);
    void PoliceStationUpgraded();
    engine::Routine ExtraMissionsRoutine();
    // While no simple mission is running, another attempt each second: attempts that all hit
    // busy points would otherwise leave the city without missions until the next upgrade.
    engine::Routine RetryRoutine();

    MissionManager* _missionManager = nullptr;
    Level* _level = nullptr;
    kelvo::ICoroutineRunner* _coroutineRunner = nullptr;
    ProgressService* _progressService = nullptr;
    engine::RoutineHandle _extraMissionsRoutine;
    engine::RoutineHandle _retryRoutine;
    float _extraMissionCountdown = 0;
    // Subscriptions that end themselves: the services may go with their scene first.
    engine::Event<SimpleMission&, const MissionResult&>::Subscription _missionCompletedSubscription;
    std::vector<engine::Event<>::Subscription> _stationSubscriptions;
};

// Shows a newly available station: the camera glides to it and the station-opening popup
// opens; opening the station returns to patrolling.
class OpenPoliceStationState : public kelvo::AGameStatePayloaded<PoliceStation*> {
public:
    void Construct(CameraController* cameraController, IPopupFactory* popupFactory,
                   kelvo::ICoroutineRunner* coroutineRunner);
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }

    void Enter(PoliceStation* policeStation) override;
    void Exit() override;

    static void DeclareFields(auto&) {}

private:
    static engine::Routine ShowPopupRoutine(OpenPoliceStationState* state,
                                            engine::Ref<PoliceStation> policeStation);
    void PoliceStationOpened();

    CameraController* _cameraController = nullptr;
    IPopupFactory* _popupFactory = nullptr;
    kelvo::ICoroutineRunner* _coroutineRunner = nullptr;
    engine::RoutineHandle _showPopupRoutine;
    engine::Ref<IOpenPoliceStationPopup> _popup;
    engine::Event<>::Subscription _popupSubscription;
};

}  // namespace game
