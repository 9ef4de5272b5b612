/*
 * Runs a city job as two countdowns, first waiting for a car and then being executed by it.
 * Start() makes the markers and begins the wait; StartExecution() stops that wait and begins the
 * second countdown, whose end calls CompleteExecution() to decide the result. Expiry and execution
 * both finish in Complete(), which passes once, stops both routines and raises OnCompleted. The
 * simple kind rolls against its station's chance, while the extra kind adds its own payment
 * animation and destroys its car.
 */
#include "game/city/mission.h"

#include <stdexcept>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "framework/services/audio_player.h"
#include "framework/services/coroutine_runner.h"
#include "game/city/city_views.h"
#include "game/city/district.h"
#include "game/city/level.h"
#include "game/city/mission_point.h"
#include "game/city/police_car.h"
#include "game/city/police_station.h"
#include "game/data/game_constants.h"

namespace game {

Mission::Mission(game::MissionPoint* missionPoint, game::MissionType missionType,
                 kelvo::ICoroutineRunner* coroutineRunner, game::IWorldUIFactory* worldUIFactory,
                 game::GameFactory* gameFactory)
    : MissionPoint(missionPoint),
      MissionType(missionType),
      WorldUIFactory(worldUIFactory),
      GameFactory(gameFactory),
      _coroutineRunner(coroutineRunner) {}

Mission::~Mission() = default;

void Mission::Start() {
    if (_started)
        throw std::logic_error("a mission is started once");
    _started = true;
    // The markers come before the routine because its first step runs at once. shared_from_this()
    // needs a shared_ptr to own the mission already, so Start() can't be called from a
    // constructor.
    ImplementMissionMarker();
    ImplementExecutionTimer();
    ExistRoutine = _coroutineRunner->StartCoroutine(ExistTimerRoutine(shared_from_this()));
}

// `self` is taken by value so that the coroutine frame owns the mission across frames. With 0.05 s
// left and frames of 0.02 s the timer goes 0.03, 0.01, -0.01, and the mission expires as a failure
// after the third frame.
engine::Routine Mission::ExistTimerRoutine(std::shared_ptr<Mission> self) {
    self->SetupMissionMarker();
    while (self->ExistTimer > 0) {
        self->ExistTimer -= engine::Time::DeltaTime();
        co_await engine::NextFrame{};
    }
    self->Complete(false);
}

void Mission::StartExecution() {
    // A second arrival must not restart the countdown, and a mission that has ended can't be
    // executed any more.
    if (_completed || _executionRoutine)
        return;
    // Left running, the wait could expire in the middle of the execution and fail the mission.
    StopRoutine(ExistRoutine);
    _executionRoutine =
        _coroutineRunner->StartCoroutine(ExecutionTimerRoutine(shared_from_this()));
}

engine::Routine Mission::ExecutionTimerRoutine(std::shared_ptr<Mission> self) {
    if (auto* marker = self->ExecutionMarker.Get())
        marker->Show();
    // Read once, so a station upgrade during the execution doesn't change the time of the mission
    // under way. At 0 the loop is skipped and the execution completes without waiting a frame.
    self->ExecutionTimer = self->ExecutionTime();
    while (self->ExecutionTimer > 0) {
        self->ExecutionTimer -= engine::Time::DeltaTime();
        co_await engine::NextFrame{};
    }
    self->CompleteExecution();
}

// Only records the car. The wait goes on until StartExecution(), so a mission can still expire
// while its car is on the way.
void Mission::AssignPoliceCar(game::PoliceCar* policeCar) { PoliceCar = policeCar; }

void Mission::Complete(bool success) {
    // Once: a kind's Complete may be reached again from a listener.
    if (_completed)
        return;
    // Set before anything else, so a nested call returns above and the event is raised once.
    _completed = true;
    if (auto* marker = ExecutionMarker.Get())
        marker->Hide();
    if (auto* marker = MissionMarker.Get())
        marker->Hide();
    StopRoutine(ExistRoutine);
    StopRoutine(_executionRoutine);
    // Raised last: listeners find IsCompleted() true and the markers hidden.
    OnCompleted.Raise(*this, success);
}

float Mission::ExecutionTime() const {
    const game::PoliceCar* car = PoliceCar.Get();
    const PoliceStation* station = car ? car->PoliceStation.Get() : nullptr;
    return station ? station->GetExecutionTime() : 0.0f;
}

// _completed stays false here. A stopped routine may give up its share of the mission, so the
// caller keeps its own until this returns.
void Mission::Abandon() {
    StopRoutine(ExistRoutine);
    StopRoutine(_executionRoutine);
}

void Mission::StopRoutine(const engine::RoutineHandle& routine) {
    // A routine already over is not asked for: its runner may be gone with its scene.
    if (routine)
        _coroutineRunner->StopCoroutine(routine);
}

// ---- SimpleMission ----------------------------------------------------------------------------

void SimpleMission::ImplementExecutionTimer() {
    kelvo::WorldUI& marker = WorldUIFactory->CreateSimpleMissionExecutionTimer(shared_from_this());
    // Hidden until ExecutionTimerRoutine() shows it.
    marker.HideInstantly();
    ExecutionMarker = &marker;
}

void SimpleMission::SetupMissionMarker() { ExistTimer = GameConstants::MissionExistTime; }

void SimpleMission::CompleteExecution() {
    const game::PoliceCar* car = PoliceCar.Get();
    const PoliceStation* station = car ? car->PoliceStation.Get() : nullptr;
    if (!station) {
        Complete(false);
        return;
    }
    // The roll is made at the end, with the chance the station has by then. At a chance of 0.7 a
    // draw of 0.65 succeeds and one of 0.75 fails.
    Complete(engine::Random::Value() <= station->GetSuccessChance());
}

// ---- ExtraMission -----------------------------------------------------------------------------

ExtraMission::ExtraMission(game::MissionPoint* missionPoint, game::MissionType missionType,
                           kelvo::ICoroutineRunner* coroutineRunner,
                           game::IWorldUIFactory* worldUIFactory, game::GameFactory* gameFactory,
                           IMoneyEarnAnimationService* moneyEarnAnimationService,
                           const game::ExtraMissionData* extraMissionData, Level* level,
                           kelvo::IAudioPlayer* audioPlayer)
    : Mission(missionPoint, missionType, coroutineRunner, worldUIFactory, gameFactory),
      ExtraMissionData(extraMissionData),
      _moneyEarnAnimationService(moneyEarnAnimationService),
      _audioPlayer(audioPlayer),
      _level(level) {
    SetupReward();
}

// Takes the highest upgrade cost among unlocked stations, once, at construction; later upgrades
// don't change the reward. With costs of 200 and 1000 and a multiplier of 5 it is 5000. Without a
// level or an unlocked station the default amount is multiplied instead.
void ExtraMission::SetupReward() {
    BigAmount dearest;
    if (_level) {
        for (const auto& district : _level->Districts) {
            const District* d = district.Get();
            const PoliceStation* station = d ? d->PoliceStation.Get() : nullptr;
            if (!station || !station->Unlocked)
                continue;
            // A station at its maximum still counts, with the cost its level computes.
            const BigAmount cost = station->GetUpgradeCost();
            if (dearest < cost)
                dearest = cost;
        }
    }
    Reward = dearest * BigAmount(static_cast<double>(GameConstants::ExtraMissionRewardMultiplier));
}

void ExtraMission::ImplementMissionMarker() {
    // shared_from_this() gives a pointer to the base, so it is cast back to the kind the marker
    // factory takes.
    MissionMarker = &WorldUIFactory->CreateExtraMissionMarker(
        std::static_pointer_cast<ExtraMission>(shared_from_this()));
}

void ExtraMission::ImplementExecutionTimer() {
    kelvo::WorldUI& marker = WorldUIFactory->CreateExtraMissionExecutionTimer(shared_from_this());
    marker.HideInstantly();
    ExecutionMarker = &marker;
}

void ExtraMission::SetupMissionMarker() { ExistTimer = GameConstants::ExtraMissionExistTime; }

void ExtraMission::StopExistTimer() { StopRoutine(ExistRoutine); }

void ExtraMission::AssignPoliceCar(game::PoliceCar* policeCar) {
    PoliceCar = policeCar;
    // Unlike a simple mission, this one can't expire once its car is assigned. With the routine
    // stopped, the zero written to ExistTimer below doesn't end the mission.
    StopRoutine(ExistRoutine);
    if (_audioPlayer)
        _audioPlayer->Play(kelvo::AudioDataType::NewPoliceCar);
    ExistTimer = 0;
}

void ExtraMission::Complete(bool success) {
    // The base makes the same check but returns silently, and the code below would then show the
    // payment a second time.
    if (IsCompleted())
        return;
    // Held: the listeners drop every other owner.
    const std::shared_ptr<Mission> keep = shared_from_this();
    // The car is still assigned while the listeners run, and is destroyed only after them. A
    // mission that expired without a car has nothing to destroy.
    Mission::Complete(success);
    // The extra mission's car exists only for it.
    if (game::PoliceCar* car = PoliceCar.Get())
        engine::GameObject::Destroy(car->GetGameObject());
    if (success) {
        game::MissionPoint* point = MissionPoint.Get();
        if (_moneyEarnAnimationService && point)
            _moneyEarnAnimationService->SpawnMoneyEarnAnimation(point->GetTransform().Position(),
                                                                Reward);
        if (_audioPlayer)
            _audioPlayer->Play(kelvo::AudioDataType::CriminalArrested);
    }
}

}  // namespace game
