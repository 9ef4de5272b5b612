#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/sprite.h"
#include "framework/container/service.h"
#include "framework/services/coroutine_runner.h"
#include "game/data/criminal_data.h"
#include "game/data/enumerations.h"
#include "game/data/game_event_data.h"
#include "game/economy/purchase.h"
#include "game/numbers/big_amount.h"

namespace kelvo {
class IGame;
class IGameStateMachine;
}  // namespace kelvo

namespace game {

class BoosterHouse;
class District;
class ExtraMission;
class GameFactory;
class GlobalUpgradeService;
class MissionPoint;
class ProgressService;

// What a level's initialisation found: whether a district and whether a station were already
// open in the save (both false on a fresh level).
struct LevelInitializationData {
    LevelInitializationData() = default;
    LevelInitializationData(bool haveUnlockedDistricts, bool haveUnlockedPoliceStation)
        : HaveUnlockedDistrict(haveUnlockedDistricts),
          HaveUnlockedPoliceStation(haveUnlockedPoliceStation) {}

    bool HaveUnlockedDistrict = false;
    bool HaveUnlockedPoliceStation = false;
};

// The city of the loaded level: its districts in unlock order, its booster houses and
// criminals, the multipliers and switches that boosters, global upgrades and the tutorial set,
// the share of station upgrades done, and the travel to the next city. The purchases that
// belong to no single district, station or service are its commands too: arrests, the car
// speed boost, extra missions' cars and the claim of level-up rewards.
//
// Routines that belong to this scene are started through CoroutineRunner(): they run on the
// process-wide runner, and Remove() stops exactly those, leaving the runner's other routines
// (a scene load's wait, the playtime counter) alone.
class Level : public engine::Component, public kelvo::IService {
public:
    // The car speed boost: each purchase adds this much time, up to the cap.
    static constexpr float CarsSpeedBoostSeconds = 180;
    static constexpr float CarsSpeedBoostMaxSeconds = 3600;

    Level();
    ~Level() override;

    // ---- editor data ---------------------------------------------------------------------------
    engine::Sprite* NextLocIcon = nullptr;
    std::string NextLocName;
    // Money the player must hold to travel; a threshold, never spent.
    BigAmount TravelToNextLevelCost;
    // Element 0 is the first district, unlocked on a fresh level.
    std::vector<engine::Ref<District>> Districts;
    std::vector<engine::Ref<BoosterHouse>> BoosterHouses;
    // Element 0 is unlocked when the level starts.
    std::vector<CriminalData*> CriminalDataList;

    // ---- tutorial switches, written directly by the tutorial ----------------------------------
    // Sending a car to an extra mission costs no gems.
    bool FreeExtraMissions = false;
    // The car speed button costs no gems.
    bool FreeCarSpeedButton = false;
    // Every simple mission succeeds.
    bool AlwaysSuccessMission = false;

    // ---- multipliers and switches: read here, changed through the setters ----------------------
    float IncomeGlobalUpgradeMultiplier() const { return _incomeGlobalUpgradeMultiplier; }
    float IncomeBoosterMultiplier() const { return _incomeBoosterMultiplier; }
    float CarsSpeedBoosterMultiplier() const { return _carsSpeedBoosterMultiplier; }
    float CarsSpeedButtonMultiplier() const { return _carsSpeedButtonMultiplier; }
    bool SuccessChanceBoosterActivated() const { return _successChanceBoosterActivated; }
    bool AutoCollectBoosterActivated() const { return _autoCollectBoosterActivated; }
    // Whether unlocking a district leads into the station-opening state.
    bool PoliceStationOpeningAllowed() const { return _policeStationOpeningAllowed; }
    // Share of all station upgrades done, locked stations counted: 0 to 1.
    float LevelProgress() const { return _levelProgress; }
    GameEventData* StartGameEventData() const { return _startGameEventData; }
    bool IsInitialized() const { return _initialized; }
    // The car speed boost bought with gems: running, and its time left.
    bool CarsSpeedBoostActive() const { return _carsSpeedBoostActive; }
    float CarsSpeedBoostSecondsLeft() const { return _carsSpeedBoostSeconds; }
    // Gems a car speed boost and an extra mission's car cost at the player's level.
    int CarsSpeedBoostGemCost() const;
    int ExtraMissionGemCost() const;

    engine::Event<> OnInitialized;
    engine::Event<> OnAutoCollectActivated;
    engine::Event<> OnLevelProgressChanged;
    engine::Event<> OnSpeedMultiplierChanged;
    engine::Event<District&> OnDistrictUnlocked;

    // Called once by the scene's service registration; keeps the services and follows the
    // progress store's station levels.
    void Construct(ProgressService* progressService, GlobalUpgradeService* globalUpgradeService,
                   kelvo::IGameStateMachine* gameStateMachine,
                   kelvo::ICoroutineRunner* coroutineRunner, kelvo::IGame* game,
                   GameFactory* gameFactory);
    // Stops the routines started through CoroutineRunner() and ends the subscriptions.
    void Remove() override;

    // Restores the upgrades, the game events' start and the districts, or unlocks the first
    // district of a fresh level. Runs once per scene: a later call changes nothing and returns
    // what the first one found.
    LevelInitializationData Initialize();

    // The cars every station holds now.
    int GetAllPoliceCarsCount() const;
    // A random free mission point on an unlocked waypoint, or null when there is none.
    MissionPoint* GetFreeMissionPoint() const;

    void SetIncomeGlobalUpgradeMultiplier(float value);
    void SetIncomeBoosterMultiplier(float value);
    // Both raise OnSpeedMultiplierChanged, even for an unchanged value.
    void SetCarsSpeedBoosterMultiplier(float value);
    void SetCarSpeedButtonMultiplier(float value);
    void SetSuccessChanceBoosterActivated(bool value);
    // Raises OnAutoCollectActivated only for true.
    void SetAutoCollectTipsBooster(bool value);
    void SetPoliceStationOpeningAllowed(bool value);

    // The developer's raise: every open station upgraded to its last level, district by district.
    // Locked stations are left alone: raising one would give cars to a station nobody opened.
    void RaiseOpenStationsToMaxLevel();

    // Travel: money and evidence reset, the city number raised, the next level's scene loaded.
    // Charges nothing.
    void GoToNextLevel();

    // ---- the player's purchases and claims: each checks first, then changes in one commit ----
    // An unlocked criminal not yet arrested, for the evidence it needs: the evidence spent, the
    // next criminal unlocked and this one arrested. Its money reward is the caller's to pay.
    PurchaseResult ArrestCriminal(CriminalData* criminalData);
    // The cars' speed doubled for CarsSpeedBoostSeconds, for gems (free while
    // FreeCarSpeedButton); bought again while it runs, it adds that time up to the cap.
    PurchaseResult SpeedUpCars();
    // The special car sent to an extra mission that still waits without one, for gems (free
    // while FreeExtraMissions).
    PurchaseResult SendCarOnExtraMission(const std::shared_ptr<ExtraMission>& mission);
    // The gems the player's level-ups have collected: the reward goes to 0 and the whole of it
    // is pending, in one commit, for a burst to move to the gems share by share (a level's
    // start pays what a stop left pending). Returns the gems claimed; 0 when none wait.
    int ClaimPlayerLevelUpReward();

    // The runner for this scene's routines (missions' timers among them): the process-wide one,
    // with what it started here stopped by Remove(). Before Construct, routines are refused.
    kelvo::ICoroutineRunner& CoroutineRunner();

    static void DeclareFields(auto& f) {
        f.Add("NextLocIcon", &Level::NextLocIcon)
            .Add("NextLocName", &Level::NextLocName)
            .Add("TravelToNextLevelCost", &Level::TravelToNextLevelCost, engine::NonNegative)
            .Add("Districts", &Level::Districts)
            .Add("BoosterHouses", &Level::BoosterHouses)
            .Add("CriminalDataList", &Level::CriminalDataList)
            .Add("_startGameEventData", &Level::_startGameEventData);
    }

protected:
    // Counts the car speed boost down in scaled time; at zero the cars' speed goes back.
    void Update() override;
    void OnDestroy() override;

private:
    bool _travelling = false;  // GoToNextLevel has run: the next city is on its way
    class ScopedRunner;

    void InitializeGameEvents();
    void DistrictUnlocked(District& district);
    void CalculateLevelProgress(PoliceStationType policeStationType);
    void EndSubscriptions();

    ProgressService* _progressService = nullptr;
    GlobalUpgradeService* _globalUpgradeService = nullptr;
    kelvo::IGameStateMachine* _gameStateMachine = nullptr;
    kelvo::ICoroutineRunner* _coroutineRunner = nullptr;
    kelvo::IGame* _game = nullptr;
    GameFactory* _gameFactory = nullptr;
    GameEventData* _startGameEventData = nullptr;

    float _incomeGlobalUpgradeMultiplier = 1;
    float _incomeBoosterMultiplier = 1;
    float _carsSpeedBoosterMultiplier = 1;
    float _carsSpeedButtonMultiplier = 1;
    bool _successChanceBoosterActivated = false;
    bool _autoCollectBoosterActivated = false;
    bool _policeStationOpeningAllowed = true;
    float _levelProgress = 0;
    bool _carsSpeedBoostActive = false;
    float _carsSpeedBoostSeconds = 0;

    bool _initialized = false;
    LevelInitializationData _initializationData;
    std::unique_ptr<ScopedRunner> _scopedRunner;
    engine::Event<PoliceStationType>::Subscription _stationLevelSubscription;
    // The districts' OnUnlocked subscriptions, ended with the level.
    std::vector<engine::Event<District&>::Subscription> _districtSubscriptions;
};

}  // namespace game
