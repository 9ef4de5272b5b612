/*
 * Runs three states of the city's state machine: the set-up of a level, patrolling, and the
 * showing of a station that can be opened. Each state needs its services from Construct before
 * Enter. Patrolling asks the mission manager for missions at entry, when a simple mission
 * completes or a station gains a level, and from two routines that run alongside. What a state
 * subscribes to or starts, its Exit ends, because the handlers and routines work on the state
 * object itself.
 */
#include "game/city/gameplay_states.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "framework/services/coroutine_runner.h"
#include "framework/state_machine/game_state_machine.h"
#include "game/city/camera_controller.h"
#include "game/city/city_views.h"
#include "game/city/district.h"
#include "game/city/level.h"
#include "game/city/mission_manager.h"
#include "game/city/police_station.h"
#include "game/data/criminal_data.h"
#include "game/data/game_constants.h"
#include "game/data/game_event_data.h"
#include "game/data/progress_service.h"

namespace game {

// ---- InitializeGameplayState ------------------------------------------------------------------

kelvo::MethodInfo InitializeGameplayState::ConstructMethodInfo() {
    return kelvo::MethodOf<&InitializeGameplayState::Construct>();
}

void InitializeGameplayState::Construct(ProgressService* progressService, Level* level) {
    _progressService = progressService;
    _level = level;
}

// The event and criminal are stored before the level initialises, because the level fills in its
// own start event only while the current event's name is still empty.
void InitializeGameplayState::Enter() {
    // Without a start event there is nothing to store: an empty one would read as the chain
    // being done.
    if (_startGameEventData && _progressService->GetCurrentGameEventName().empty())
        _progressService->SetCurrentGameEvent(_startGameEventData);
    if (_startCriminalData)
        _progressService->SetCriminalUnlocked(_startCriminalData);
    // The tutorial is started by the level's initialisation, once per scene; starting it here
    // as well would run it twice.
    _level->Initialize();
}

// ---- CityPatrollingState ----------------------------------------------------------------------

kelvo::MethodInfo CityPatrollingState::ConstructMethodInfo() {
    return kelvo::MethodOf<&CityPatrollingState::Construct>();
}

void CityPatrollingState::Construct(MissionManager* missionManager, Level* level,
                                    kelvo::ICoroutineRunner* coroutineRunner,
                                    ProgressService* progressService) {
    _missionManager = missionManager;
    _level = level;
    _coroutineRunner = coroutineRunner;
    _progressService = progressService;
    // A fresh countdown on every entry; the tutorial switches it on.
    _extraMissionCountdown = GameConstants::ExtraMissionInterval;
    GenerateExtraMissions = false;
}

void CityPatrollingState::Enter() {
    _missionCompletedSubscription = _missionManager->OnSimpleMissionCompleted.Subscribe(
        [this](SimpleMission& mission, const MissionResult& result) {
            SimpleMissionCompleted(mission, result);
        });
    _stationSubscriptions.clear();
    // Locked stations are followed as well, so one opened during this state tops up missions at
    // its upgrades without a new entry. Empty district or station references are skipped.
    for (const auto& district : _level->Districts) {
        const District* d = district.Get();
        PoliceStation* station = d ? d->PoliceStation.Get() : nullptr;
        if (station) {
            _stationSubscriptions.push_back(
                station->OnLevelIncreased.Subscribe([this] { PoliceStationUpgraded(); }));
        }
    }
    // One attempt per car, counting again at each turn.
    for (int i = 0; i < _level->GetAllPoliceCarsCount(); ++i)
        _missionManager->ImplementSimpleMission();
    _progressService->ChangeMoneyAllowed = true;
    _extraMissionsRoutine = _coroutineRunner->StartCoroutine(ExtraMissionsRoutine());
    _retryRoutine = _coroutineRunner->StartCoroutine(RetryRoutine());
}

void CityPatrollingState::Exit() {
    _missionCompletedSubscription.Reset();
    _stationSubscriptions.clear();
    _progressService->ChangeMoneyAllowed = false;
    // Both routines loop without end. Left running, they would ask for missions outside
    // patrolling, and the next Enter would start a second pair beside them.
    _coroutineRunner->StopCoroutine(_extraMissionsRoutine);
    _coroutineRunner->StopCoroutine(_retryRoutine);
}

void CityPatrollingState::CheckForMissionsEnough() {
    if (_missionManager->GetActiveSimpleMission())
        return;
    // The upper bound is excluded, so this gives 1, 2 or 3. An attempt may hit a busy point, which
    // makes the number a ceiling on new missions and not a promise.
    const int attempts = engine::Random::Range(1, 4);
    for (int i = 0; i < attempts; ++i)
        _missionManager->ImplementSimpleMission();
}

void CityPatrollingState::SimpleMissionCompleted(SimpleMission&, const MissionResult&) {
    CheckForMissionsEnough();
}

void CityPatrollingState::PoliceStationUpgraded() { CheckForMissionsEnough(); }

// The countdown keeps its value while GenerateExtraMissions is off. Running out and attempting
// fall on different frames: with 0.01 s left, a frame of 0.02 s takes it to -0.01, and the next
// frame makes the attempt. The full interval then starts again, whether or not a mission came of
// it.
engine::Routine CityPatrollingState::ExtraMissionsRoutine() {
    _extraMissionCountdown = GameConstants::ExtraMissionInterval;
    while (true) {
        if (GenerateExtraMissions) {
            if (_extraMissionCountdown > 0) {
                _extraMissionCountdown -= engine::Time::DeltaTime();
            } else {
                _missionManager->ImplementExtraMission();
                _extraMissionCountdown = GameConstants::ExtraMissionInterval;
            }
        }
        co_await engine::NextFrame{};
    }
}

// Waits before its first look, so the missions made at entry are already counted. It acts only at
// a count of zero and makes a single attempt each time.
engine::Routine CityPatrollingState::RetryRoutine() {
    while (true) {
        co_await engine::WaitForSeconds{1.0f};
        if (_missionManager->ActiveSimpleMissionsCount() == 0)
            _missionManager->ImplementSimpleMission();
    }
}

// ---- OpenPoliceStationState -------------------------------------------------------------------

kelvo::MethodInfo OpenPoliceStationState::ConstructMethodInfo() {
    return kelvo::MethodOf<&OpenPoliceStationState::Construct>();
}

void OpenPoliceStationState::Construct(CameraController* cameraController,
                                       IPopupFactory* popupFactory,
                                       kelvo::ICoroutineRunner* coroutineRunner) {
    _cameraController = cameraController;
    _popupFactory = popupFactory;
    _coroutineRunner = coroutineRunner;
}

void OpenPoliceStationState::Enter(PoliceStation* policeStation) {
    _showPopupRoutine =
        _coroutineRunner->StartCoroutine(ShowPopupRoutine(this, engine::Ref(policeStation)));
}

// The station can disappear during the half second's wait, so it is held by reference and read
// again afterwards; if it is gone, the routine ends without a popup.
engine::Routine OpenPoliceStationState::ShowPopupRoutine(OpenPoliceStationState* state,
                                                         engine::Ref<PoliceStation> policeStation) {
    if (PoliceStation* station = policeStation.Get())
        state->_cameraController->MoveToTarget(&station->GetTransform());
    co_await engine::WaitForSeconds{0.5f};
    PoliceStation* station = policeStation.Get();
    if (!station)
        co_return;
    IOpenPoliceStationPopup& popup = state->_popupFactory->CreateOpenPoliceStationPopup(station);
    state->_popup = &popup;
    state->_popupSubscription =
        popup.OnOpenButtonPressed.Subscribe([state] { state->PoliceStationOpened(); });
}

// Lets go of the popup before changing state, so that Exit finds none to withdraw: this one has
// already been answered.
void OpenPoliceStationState::PoliceStationOpened() {
    _popupSubscription.Reset();
    _popup = nullptr;
    _stateMachine->Enter<CityPatrollingState>();
}

// The routine is stopped first, so it cannot create a popup after the held one is withdrawn.
// Leaving during the wait finds no popup yet.
void OpenPoliceStationState::Exit() {
    _coroutineRunner->StopCoroutine(_showPopupRoutine);
    _popupSubscription.Reset();
    if (IOpenPoliceStationPopup* popup = _popup.Get())
        popup->Withdraw();
    _popup = nullptr;
}

}  // namespace game
