#pragma once

#include <array>
#include <utility>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/event.h"
#include "engine/render/renderers.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/sprite.h"
#include "framework/services/touch_input_service.h"
#include "framework/services/world_ui.h"
#include "game/data/enumerations.h"
#include "game/economy/purchase.h"
#include "game/numbers/big_amount.h"

namespace kelvo {
class IAudioPlayer;
}

namespace game {

class GameFactory;
class IWorldUIFactory;
class Level;
class PoliceCar;
class ProgressService;
class StaticDataProvider;
class Waypoint;

// A district's station: opened, then upgraded with money. Its upgrade level sets the price of
// the next upgrade and a mission's income on two geometric curves; every few upgrades it earns
// a star, and each star adds a car. It carries the per-station bonuses of the global upgrades.
//
// Locked: grey, no cars, taps ignored. Open: its own materials, StarsCount + 1 cars, a tap
// opens the upgrade popup, a pulse while the next upgrade is affordable.
class PoliceStation : public engine::Component, public kelvo::ITouchRaycastTarget {
public:
    // Upgrades needed for each next star; they add up to the station's 100 upgrades.
    static constexpr std::array<int, 10> RequiredUpgradesForStar = {4,  6,  10, 10, 11,
                                                                    11, 12, 12, 12, 12};

    // Number of upgrades bought, from the store; read within the upgrade table.
    int UpgradeLevel = 0;
    // Stars earned, from the store; always within the star table.
    int StarsCount = 0;
    bool Unlocked = false;
    // Names the station in stored keys and chooses its car template.
    game::PoliceStationType PoliceStationType = game::PoliceStationType::None;
    engine::Sprite* PoliceStationIcon = nullptr;
    engine::Sprite* PoliceCarIcon = nullptr;
    // Taps open the popup only while set; the tutorial switches it.
    bool CanHandleClick = true;
    // Factor on the speed of this station's cars.
    float GlobalUpgradeCarsSpeedMultiplier = 1;

    engine::Event<> OnLevelIncreased;
    engine::Event<> OnClicked;
    engine::Event<PoliceCar&> OnCarSpawned;

    // Called by the district: keeps the services, puts on the locked look, loads the stored
    // level and stars, makes the (hidden) upgrade popup and follows the money.
    void Construct(GameFactory* gameFactory, ProgressService* progressService,
                   IWorldUIFactory* worldUIFactory, Level* level,
                   StaticDataProvider* staticDataProvider, kelvo::IAudioPlayer* audioPlayer);

    // A tap: the upgrade popup opens if the station is open and taps are allowed.
    void HandleClick() override;
    // Opening by the player, with sound and effect; nothing when already open.
    void Unlock();
    // Opening without ceremony (a restored district): cars, own materials, pulse.
    void UnlockHard();
    // The player's upgrade: below the last level and the money covers the price (and may
    // change), the price is paid and the level raised in one commit.
    PurchaseResult PurchaseUpgrade();
    // One upgrade. Checks neither the price nor the maximum: the caller does.
    void IncreaseLevel();

    void SaveDefaultMaterialsAndSetLockedMaterials();
    void SetDefaultMaterials();
    void RemoveAllPoliceCars();
    // Adds cars until the station holds StarsCount + 1.
    void CreatePoliceCars();
    // Pulses while open, below the maximum, and the money is strictly above the cost.
    void CheckForUpgradeAvailable();
    void PlayBounceAnimation();

    bool IsMaxLevel() const { return UpgradeLevel >= GetUpgradesCount(); }
    static int GetUpgradesCount();
    // Progress towards the next star, 0 to 1; 1 once every star is earned.
    float CalculateStarsProgress() const;
    // Price of going from UpgradeLevel to the next level.
    BigAmount GetUpgradeCost() const;
    // A mission's income at this level with the level's and the station's multipliers.
    BigAmount GetIncome() const;
    float GetExecutionTime() const;
    float GetSuccessChance() const;
    float GetTipsChance() const;
    float GetGemsChance() const;

    // The curves at any level, before multipliers: content checks require them finite at the
    // last level, since a growth factor above about 2.42 overflows a float within 100 powers.
    BigAmount GetUpgradeCostAt(int level) const;
    BigAmount GetBaseIncomeAt(int level) const;

    void SetMissionExecutionMultiplier(float value) { _missionExecutionMultiplier = value; }
    void SetIncomeMultiplierValue(float value) { _incomeMultiplierValue = value; }
    void SetGlobalUpgradeCarsSpeedMultiplier(float value) {
        GlobalUpgradeCarsSpeedMultiplier = value;
    }
    // The three chance bonuses only ever rise.
    void SetSuccessChanceAdditionalValue(float value);
    void SetTipsChanceAdditionalValue(float value);
    void SetGemsChanceAdditionalValue(float value);

    Waypoint* InitialWaypoint() const;
    const std::vector<engine::Ref<PoliceCar>>& PoliceCars() const { return _policeCars; }
    // The upgrade popup the world UI factory made; empty without one.
    kelvo::WorldUI* PoliceStationPopup() const { return _policeStationPopup.Get(); }
    engine::Transform* VisualTransform() const { return _visualTransform.Get(); }
    bool IsPulsing() const { return _upgradeAvailableTween.IsActive(); }
    bool IsBouncing() const { return _bounceTween.IsActive(); }
    float MissionExecutionMultiplier() const { return _missionExecutionMultiplier; }
    float IncomeMultiplierValue() const { return _incomeMultiplierValue; }
    float SuccessChanceAdditionalValue() const { return _successChanceAdditionalValue; }
    float TipsChanceAdditionalValue() const { return _tipsChanceAdditionalValue; }
    float GemsChanceAdditionalValue() const { return _gemsChanceAdditionalValue; }
    BigAmount BaseIncome() const { return _baseIncome; }
    BigAmount BaseCost() const { return _baseCost; }
    float IncomeDegreeBasis() const { return _incomeDegreeBasis; }
    float CostDegreeBasis() const { return _costDegreeBasis; }

    static void DeclareFields(auto& f) {
        f.Add("PoliceStationType", &PoliceStation::PoliceStationType)
            .Add("PoliceStationIcon", &PoliceStation::PoliceStationIcon)
            .Add("PoliceCarIcon", &PoliceStation::PoliceCarIcon)
            .Add("_baseIncome", &PoliceStation::_baseIncome, engine::NonNegative)
            .Add("_baseCost", &PoliceStation::_baseCost, engine::NonNegative)
            .Add("_initialWaypoint", &PoliceStation::_initialWaypoint)
            .Add("_upgradePs", &PoliceStation::_upgradePs)
            .Add("_unlockPs", &PoliceStation::_unlockPs)
            .Add("_incomeDegreeBasis", &PoliceStation::_incomeDegreeBasis, engine::Positive)
            .Add("_costDegreeBasis", &PoliceStation::_costDegreeBasis, engine::Positive)
            .Add("_visualTransform", &PoliceStation::_visualTransform);
    }

protected:
    void OnDestroy() override;

private:
    void NewCarSpawned(PoliceCar& policeCar);
    void StopPulse();
    static void PlayParticlesOf(const engine::Ref<engine::ParticleSystem>& particles);

    BigAmount _baseIncome;
    BigAmount _baseCost;
    engine::Ref<Waypoint> _initialWaypoint;
    engine::Ref<engine::ParticleSystem> _upgradePs;
    engine::Ref<engine::ParticleSystem> _unlockPs;
    float _incomeDegreeBasis = 1;
    float _costDegreeBasis = 1;
    engine::Ref<engine::Transform> _visualTransform;
    float _missionExecutionMultiplier = 1;
    float _incomeMultiplierValue = 1;
    float _successChanceAdditionalValue = 0;
    float _tipsChanceAdditionalValue = 0;
    float _gemsChanceAdditionalValue = 0;
    GameFactory* _gameFactory = nullptr;
    ProgressService* _progressService = nullptr;
    engine::Ref<kelvo::WorldUI> _policeStationPopup;
    std::vector<engine::Ref<PoliceCar>> _policeCars;
    IWorldUIFactory* _worldUIFactory = nullptr;
    engine::Ref<Level> _level;
    engine::Tween _bounceTween;
    engine::Tween _upgradeAvailableTween;
    // The station's own materials, by renderer, kept while it wears the locked look.
    std::vector<std::pair<engine::Ref<engine::MeshRenderer>, std::vector<engine::Material*>>>
        _materialsDictionary;
    StaticDataProvider* _staticDataProvider = nullptr;
    kelvo::IAudioPlayer* _audioPlayer = nullptr;
    engine::Event<>::Subscription _moneySubscription;
    // From the first opening on, each new car gets its marker.
    engine::Event<PoliceCar&>::Subscription _newCarSubscription;
};

}  // namespace game
