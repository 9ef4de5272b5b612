#pragma once

#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/ref.h"
#include "framework/services/world_ui.h"
#include "game/data/enumerations.h"
#include "game/numbers/big_amount.h"

namespace kelvo {
class ICoroutineRunner;
class IAudioPlayer;
}  // namespace kelvo

namespace game {

class ExtraMissionData;
class GameFactory;
class IMissionMarker;
class IMoneyEarnAnimationService;
class IWorldUIFactory;
class Level;
class MissionPoint;
class PoliceCar;

// A job at a mission point: it waits for a car, is executed by it for a few seconds, and ends
// once, by success, failure or expiry, raising OnCompleted.
//
// Made in two steps: construct, then Start(), because the set-up calls the kind's own
// operations, which are not there yet while the base is being constructed. Owned through
// shared_ptr; each of its timer routines holds the mission while it runs, since Complete runs
// inside a routine and its listeners drop every other owner.
class Mission : public std::enable_shared_from_this<Mission> {
public:
    Mission(game::MissionPoint* missionPoint, game::MissionType missionType,
            kelvo::ICoroutineRunner* coroutineRunner, game::IWorldUIFactory* worldUIFactory,
            game::GameFactory* gameFactory);
    virtual ~Mission();
    Mission(const Mission&) = delete;
    Mission& operator=(const Mission&) = delete;

    // Raised once, when the mission ends; listeners run in subscription order.
    engine::Event<Mission&, bool> OnCompleted;

    engine::Ref<game::MissionPoint> MissionPoint;
    // The car serving it; empty before one is assigned, and once that car is destroyed.
    engine::Ref<game::PoliceCar> PoliceCar;
    game::MissionType MissionType = game::MissionType::None;
    // Seconds left to wait for completion.
    float ExistTimer = 0;
    // Seconds of execution left.
    float ExecutionTimer = 0;
    engine::Ref<game::IMissionMarker> MissionMarker;
    // The execution ring over the point, shown while a car executes the mission.
    engine::Ref<kelvo::WorldUI> ExecutionMarker;
    game::IWorldUIFactory* WorldUIFactory = nullptr;
    game::GameFactory* GameFactory = nullptr;
    engine::RoutineHandle ExistRoutine;

    // Makes the markers and starts the waiting timer, whose first step runs at once. Call
    // once, right after construction.
    void Start();
    // Called by the car when it arrives.
    void StartExecution();
    virtual void AssignPoliceCar(game::PoliceCar* policeCar);
    virtual void Complete(bool success);
    // Stops both timers without ending the mission: for a scene going away, whose listeners
    // are gone with it. Nothing is raised.
    void Abandon();

    bool IsCompleted() const { return _completed; }
    bool IsExecuting() const { return static_cast<bool>(_executionRoutine); }

protected:
    virtual void ImplementMissionMarker() = 0;
    virtual void ImplementExecutionTimer() = 0;
    // Sets ExistTimer.
    virtual void SetupMissionMarker() = 0;
    virtual void CompleteExecution() = 0;

    // Stops `routine` if it still runs.
    void StopRoutine(const engine::RoutineHandle& routine);

    kelvo::ICoroutineRunner* _coroutineRunner = nullptr;
    engine::RoutineHandle _executionRoutine;

private:
    static engine::Routine ExistTimerRoutine(std::shared_ptr<Mission> self);
    static engine::Routine ExecutionTimerRoutine(std::shared_ptr<Mission> self);
    // The car's station's execution time; 0 once the car is gone.
    float ExecutionTime() const;

    bool _started = false;
    bool _completed = false;
};

// A regular job: no marker (its house turns red), 300 s to be reached, success by a roll
// against the car's station's chance. The mission manager pays for it.
class SimpleMission : public Mission {
public:
    using Mission::Mission;

protected:
    void ImplementMissionMarker() override {}
    void ImplementExecutionTimer() override;
    void SetupMissionMarker() override;
    // A car destroyed before the end (a tutorial step may remove every car) fails the mission.
    void CompleteExecution() override;
};

// A bonus job offered for 30 s: the player sends a special car for gems; once executed it
// always succeeds and pays five times the dearest open station's next upgrade, through a
// money animation. Its car exists only for it and is destroyed when it ends.
class ExtraMission : public Mission {
public:
    ExtraMission(game::MissionPoint* missionPoint, game::MissionType missionType,
                 kelvo::ICoroutineRunner* coroutineRunner, game::IWorldUIFactory* worldUIFactory,
                 game::GameFactory* gameFactory,
                 IMoneyEarnAnimationService* moneyEarnAnimationService,
                 const game::ExtraMissionData* extraMissionData, Level* level,
                 kelvo::IAudioPlayer* audioPlayer);

    BigAmount Reward;
    // The client, shown by the offer popup.
    const game::ExtraMissionData* ExtraMissionData = nullptr;

    // Keeps the mission waiting: used by the tutorial.
    void StopExistTimer();
    void AssignPoliceCar(game::PoliceCar* policeCar) override;
    void Complete(bool success) override;

protected:
    void ImplementMissionMarker() override;
    void ImplementExecutionTimer() override;
    void SetupMissionMarker() override;
    void CompleteExecution() override { Complete(true); }

private:
    void SetupReward();

    IMoneyEarnAnimationService* _moneyEarnAnimationService = nullptr;
    kelvo::IAudioPlayer* _audioPlayer = nullptr;
    Level* _level = nullptr;
};

// What a finished simple mission paid: zero on failure.
struct MissionResult {
    BigAmount Money;
    bool IsSuccess = false;
};

// A level goal's prize. StringValue is the amount: a saved amount text for money, a decimal
// integer for gems.
struct Prize {
    game::PrizeType PrizeType = game::PrizeType::None;
    std::string StringValue;
};

}  // namespace game
