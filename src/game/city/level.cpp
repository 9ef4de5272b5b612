/*
 * Holds the loaded city together: it restores or starts its progress, follows its districts and
 * station levels, keeps the multipliers that others read, and carries out purchases. Construct
 * supplies the services, Initialize then runs once, and Remove ends the routines and
 * subscriptions. Station level changes in the progress store come back as a recalculated progress
 * share, and a district's unlocking can move the state machine to the station-opening state.
 * Purchases check their conditions before touching the store, and group related writes in a
 * transaction so that they are saved together.
 */
#include "game/city/level.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "framework/boot/game.h"
#include "framework/state_machine/game_state_machine.h"
#include "game/city/district.h"
#include "game/city/game_factory.h"
#include "game/city/gameplay_states.h"
#include "game/city/mission.h"
#include "game/city/mission_point.h"
#include "game/city/police_car.h"
#include "game/city/police_station.h"
#include "game/city/waypoint.h"
#include "game/data/player_level_config.h"
#include "game/data/progress_service.h"
#include "game/economy/booster_house.h"
#include "game/economy/global_upgrade_service.h"

namespace game {

// Forwards to the process-wide runner and remembers what it started, so the level can stop
// its own routines and nothing else.
class Level::ScopedRunner : public kelvo::ICoroutineRunner {
public:
    explicit ScopedRunner(kelvo::ICoroutineRunner* runner) : _runner(runner) {}

    engine::RoutineHandle StartCoroutine(engine::Routine routine) override {
        if (!_runner)
            throw std::logic_error("the level has no routine runner to start a routine on");
        // Finished routines are forgotten now and then, so the list stays as long as what runs.
        if (_started.size() >= 2 * _live + 16) {
            // The threshold follows what survived the last sweep: the first sweep comes at 16
            // handles, and if 10 of those still run, the next comes at 2 * 10 + 16 = 36. Sweeping
            // at every start would walk the whole list each time.
            std::erase_if(_started, [](const engine::RoutineHandle& h) { return !h.IsRunning(); });
            _live = _started.size();
        }
        engine::RoutineHandle handle = _runner->StartCoroutine(std::move(routine));
        // A routine that finished within the start call has nothing left to stop, so it is not
        // remembered.
        if (handle.IsRunning())
            _started.push_back(handle);
        return handle;
    }
    void StopCoroutine(const engine::RoutineHandle& handle) override {
        if (_runner)
            _runner->StopCoroutine(handle);
    }
    // Stops what was started here; the runner's other routines go on.
    void StopAllCoroutines() override {
        // The list is moved out before the loop, so a routine started while others are being
        // stopped joins the emptied member and does not disturb the vector being walked.
        std::vector<engine::RoutineHandle> started = std::move(_started);
        _started.clear();
        _live = 0;
        for (const engine::RoutineHandle& h : started) {
            if (h.IsRunning() && _runner)
                _runner->StopCoroutine(h);
        }
    }

private:
    kelvo::ICoroutineRunner* _runner;
    std::vector<engine::RoutineHandle> _started;
    std::size_t _live = 0;
};

// Constructor and destructor are defined here because the unique_ptr member needs ScopedRunner
// complete to delete it, and the header only declares that class.
Level::Level() = default;
Level::~Level() = default;

void Level::Construct(ProgressService* progressService, GlobalUpgradeService* globalUpgradeService,
                      kelvo::IGameStateMachine* gameStateMachine,
                      kelvo::ICoroutineRunner* coroutineRunner, kelvo::IGame* game,
                      GameFactory* gameFactory) {
    // Old subscriptions go before the new services are stored, so a repeated call does not leave
    // the level listening twice. The old runner's routines are stopped below for the same reason,
    // before the runner is replaced; a reference obtained earlier from CoroutineRunner() does not
    // outlive that replacement.
    EndSubscriptions();
    _progressService = progressService;
    _globalUpgradeService = globalUpgradeService;
    _gameStateMachine = gameStateMachine;
    _coroutineRunner = coroutineRunner;
    _game = game;
    _gameFactory = gameFactory;
    if (_scopedRunner)
        _scopedRunner->StopAllCoroutines();
    _scopedRunner = std::make_unique<ScopedRunner>(coroutineRunner);
    if (_progressService) {
        _stationLevelSubscription = _progressService->OnPoliceStationLevelChanged.Subscribe(
            [this](PoliceStationType type) { CalculateLevelProgress(type); });
    }
}

// Also reached through OnDestroy. A second call finds the list of routines empty and the
// subscriptions already ended, so the order in which the two arrive does not matter.
void Level::Remove() {
    if (_scopedRunner)
        _scopedRunner->StopAllCoroutines();
    EndSubscriptions();
}

void Level::OnDestroy() { Remove(); }

void Level::Update() {
    if (!_carsSpeedBoostActive)
        return;
    // The time is tested before it is reduced, so the boost ends on the frame after it runs out.
    // Until then the time left can be slightly below zero.
    if (_carsSpeedBoostSeconds > 0) {
        _carsSpeedBoostSeconds -= static_cast<float>(engine::Time::DeltaTime());
    } else {
        _carsSpeedBoostActive = false;
        SetCarSpeedButtonMultiplier(1);
    }
}

void Level::EndSubscriptions() {
    _stationLevelSubscription.Reset();
    _districtSubscriptions.clear();
}

kelvo::ICoroutineRunner& Level::CoroutineRunner() {
    // Before Construct the wrapped runner is null: the caller still gets a runner, but starting a
    // routine on it throws.
    if (!_scopedRunner)
        _scopedRunner = std::make_unique<ScopedRunner>(_coroutineRunner);
    return *_scopedRunner;
}

LevelInitializationData Level::Initialize() {
    if (_initialized)
        return _initializationData;
    // Set before the work, so a listener that calls Initialize again from within it does not
    // restart it. Such a call gets the default result, both flags false, because the real one is
    // stored only at the end.
    _initialized = true;
    // No burst of this scene flies yet: what an earlier one left pending is paid now.
    if (_progressService)
        _progressService->PayPending();

    if (_globalUpgradeService)
        _globalUpgradeService->RestorePurchasedUpgrades();
    InitializeGameEvents();

    bool haveUnlockedDistrict = false;
    bool haveUnlockedStation = false;
    for (const engine::Ref<District>& ref : Districts) {
        District* district = ref.Get();
        if (!district)
            continue;
        if (district->CheckToUnlock())
            haveUnlockedDistrict = true;
        if (district->PoliceStation && district->PoliceStation->Unlocked)
            haveUnlockedStation = true;
        // After the check, so that restored districts do not count as newly unlocked.
        _districtSubscriptions.push_back(
            district->OnUnlocked.Subscribe([this](District& d) { DistrictUnlocked(d); }));
    }
    // The district subscriptions are already in place, so an OnUnlocked raised by this unlock goes
    // through DistrictUnlocked like any later one. The flag stays false on purpose of the result:
    // it tells what the save held, not what was opened here.
    if (!haveUnlockedDistrict && !Districts.empty()) {
        if (District* first = Districts.front().Get())
            first->Unlock();
    }
    OnInitialized.Raise();
    CalculateLevelProgress(PoliceStationType::None);
    _initializationData = LevelInitializationData(haveUnlockedDistrict, haveUnlockedStation);
    return _initializationData;
}

void Level::InitializeGameEvents() {
    if (CriminalDataList.empty() || !_progressService)
        return;
    // Only an empty name is filled, so a saved event chain keeps its place. Without any criminals
    // in the list, this whole step is skipped.
    if (_progressService->GetCurrentGameEventName().empty())
        _progressService->SetCurrentGameEvent(_startGameEventData);
    if (CriminalDataList.front())
        _progressService->SetCriminalUnlocked(CriminalDataList.front());
}

void Level::DistrictUnlocked(District& district) {
    // Listeners hear of the unlock before the state changes. With station opening switched off,
    // this event is all that happens.
    OnDistrictUnlocked.Raise(district);
    if (_policeStationOpeningAllowed && _gameStateMachine) {
        _gameStateMachine->Enter<OpenPoliceStationState, PoliceStation*>(
            district.PoliceStation.Get());
    }
}

// The type is ignored and everything is summed afresh, which is why Initialize can pass None. If
// each station had 10 upgrades, two stations at levels 5 and 0 would give 5 / 20 = 0.25.
void Level::CalculateLevelProgress(PoliceStationType) {
    long long done = 0;
    long long total = 0;
    for (const engine::Ref<District>& ref : Districts) {
        const District* district = ref.Get();
        const PoliceStation* station = district ? district->PoliceStation.Get() : nullptr;
        if (!station)
            continue;
        done += station->UpgradeLevel;
        total += PoliceStation::GetUpgradesCount();
    }
    // A city without stations has nothing left to upgrade.
    _levelProgress = total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 0.0f;
    OnLevelProgressChanged.Raise();
}

int Level::GetAllPoliceCarsCount() const {
    int count = 0;
    for (const engine::Ref<District>& ref : Districts) {
        const District* district = ref.Get();
        const PoliceStation* station = district ? district->PoliceStation.Get() : nullptr;
        if (!station)
            continue;
        // Empty references in the station's list are not counted as cars.
        for (const engine::Ref<PoliceCar>& car : station->PoliceCars())
            count += car ? 1 : 0;
    }
    return count;
}

MissionPoint* Level::GetFreeMissionPoint() const {
    std::vector<MissionPoint*> free;
    for (const engine::Ref<District>& ref : Districts) {
        const District* district = ref.Get();
        if (!district)
            continue;
        for (const engine::Ref<MissionPoint>& pointRef : district->MissionPoints) {
            MissionPoint* point = pointRef.Get();
            const Waypoint* waypoint = point ? point->Waypoint.Get() : nullptr;
            if (waypoint && waypoint->Unlocked() && !point->IsBusy)
                free.push_back(point);
        }
    }
    if (free.empty())
        return nullptr;
    // The upper bound is excluded: three free points give an index from 0 to 2. Each has the same
    // chance, whichever district it lies in.
    return free[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(free.size())))];
}

void Level::SetIncomeGlobalUpgradeMultiplier(float value) { _incomeGlobalUpgradeMultiplier = value; }

void Level::SetIncomeBoosterMultiplier(float value) { _incomeBoosterMultiplier = value; }

void Level::SetCarsSpeedBoosterMultiplier(float value) {
    _carsSpeedBoosterMultiplier = value;
    OnSpeedMultiplierChanged.Raise();
}

void Level::SetCarSpeedButtonMultiplier(float value) {
    _carsSpeedButtonMultiplier = value;
    OnSpeedMultiplierChanged.Raise();
}

void Level::SetSuccessChanceBoosterActivated(bool value) { _successChanceBoosterActivated = value; }

void Level::SetAutoCollectTipsBooster(bool value) {
    _autoCollectBoosterActivated = value;
    if (value)
        OnAutoCollectActivated.Raise();
}

void Level::SetPoliceStationOpeningAllowed(bool value) { _policeStationOpeningAllowed = value; }

void Level::RaiseOpenStationsToMaxLevel() {
    // One transaction spans all the stations, so the many level steps are saved together. The
    // inner loop relies on IncreaseLevel bringing the station nearer its last level.
    auto transaction = _progressService->BeginTransaction();
    for (const engine::Ref<District>& ref : Districts) {
        District* district = ref.Get();
        PoliceStation* station = district ? district->PoliceStation.Get() : nullptr;
        if (!station || !station->Unlocked)
            continue;
        while (!station->IsMaxLevel())
            station->IncreaseLevel();
    }
}

void Level::GoToNextLevel() {
    // A second tap while the next city loads would raise the count again and skip a city.
    if (_travelling)
        return;
    _travelling = true;
    {
        // The old city's money goes with the count's step to the next, in one commit.
        auto transaction = _progressService->BeginTransaction();
        _progressService->ResetLevelProgress();
        _progressService->IncreaseLevelCount();
    }
    // The braces above end the transaction first, so the load starts with the new city number
    // already committed.
    _game->LoadCurrentLevel();
}

int Level::CarsSpeedBoostGemCost() const {
    return _progressService->GetCurrentPlayerLevelConfig().CarSpeedButtonGemCost;
}

int Level::ExtraMissionGemCost() const {
    return _progressService->GetCurrentPlayerLevelConfig().ExtraMissionGemCost;
}

// Refusals come before the transaction and change nothing. Evidence equal to the requirement is
// enough: 10 held against 10 needed leaves 0. The money reward is added here as pending, so a
// caller must not add it again.
PurchaseResult Level::ArrestCriminal(CriminalData* criminalData) {
    if (!criminalData || !_progressService || _progressService->GetCriminalArrested(criminalData) ||
        !_progressService->GetCriminalUnlocked(criminalData))
        return PurchaseResult::NotOffered;
    if (_progressService->Evidence() < criminalData->RequiredEvidence)
        return PurchaseResult::CannotAfford;
    // The evidence spent, the next criminal, the arrest and its reward, pending until the
    // burst's icons land, reach the save as one commit.
    auto transaction = _progressService->BeginTransaction();
    _progressService->SetEvidence(_progressService->Evidence() - criminalData->RequiredEvidence);
    _progressService->AddPendingMoney(criminalData->MoneyReward);
    if (criminalData->NextCriminalData)
        _progressService->SetCriminalUnlocked(criminalData->NextCriminalData);
    // Last: whoever shows the criminals refreshes on this.
    _progressService->SetCriminalArrested(criminalData);
    return PurchaseResult::Bought;
}

PurchaseResult Level::SpeedUpCars() {
    if (!_progressService)
        return PurchaseResult::NotOffered;
    // Only the gems are saved, in one write; the boost itself lasts as long as the scene.
    if (!FreeCarSpeedButton && !_progressService->TrySpendGems(CarsSpeedBoostGemCost()))
        return PurchaseResult::CannotAfford;
    // A running boost is extended without setting the multiplier again: 100 s left becomes 280 s,
    // while 3500 s left stops at the cap of 3600 s. The lower bound of 0 keeps the result in
    // range.
    if (_carsSpeedBoostActive) {
        _carsSpeedBoostSeconds = std::clamp(_carsSpeedBoostSeconds + CarsSpeedBoostSeconds, 0.0f,
                                            CarsSpeedBoostMaxSeconds);
    } else {
        _carsSpeedBoostSeconds = CarsSpeedBoostSeconds;
        _carsSpeedBoostActive = true;
        SetCarSpeedButtonMultiplier(2);
    }
    return PurchaseResult::Bought;
}

PurchaseResult Level::SendCarOnExtraMission(const std::shared_ptr<ExtraMission>& mission) {
    // A mission that is completed or already has its car is turned away before any gems are spent.
    if (!mission || mission->IsCompleted() || mission->PoliceCar || !_progressService ||
        !_gameFactory)
        return PurchaseResult::NotOffered;
    // The car leaves from the first district's station: without one there is nothing to send,
    // and no gems may go for it.
    const District* first = Districts.empty() ? nullptr : Districts.front().Get();
    if (!first || !first->PoliceStation)
        return PurchaseResult::NotOffered;
    // Only the gems are saved, in one write.
    if (!FreeExtraMissions && !_progressService->TrySpendGems(ExtraMissionGemCost()))
        return PurchaseResult::CannotAfford;
    if (PoliceCar* car = _gameFactory->CreateExtraMissionPoliceCar())
        car->AssignOnMission(mission);
    return PurchaseResult::Bought;
}

int Level::ClaimPlayerLevelUpReward() {
    // Zeroing the reward in the same transaction that adds the pending gems keeps it from being
    // paid twice: with 15 waiting, the first claim returns 15 and the next returns 0.
    const int reward = _progressService ? _progressService->PlayerLevelUpReward() : 0;
    if (reward <= 0)
        return 0;
    // The claim and its whole prize, pending, in one commit.
    auto transaction = _progressService->BeginTransaction();
    _progressService->SetPlayerLevelUpReward(0);
    _progressService->AddPendingGems(reward);
    return reward;
}

}  // namespace game
