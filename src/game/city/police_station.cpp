/*
 * Keeps a station's level, stars and cars in step with the saved progress, and works out its
 * prices, income and chances. Construct has to run first: it stores the services, puts the
 * building in its locked look and loads the progress. UnlockHard then brings the cars and the
 * building's own materials. An upgrade goes from PurchaseUpgrade, which takes the money, to
 * IncreaseLevel, which raises the level, may add a star and with it a car, saves, and tells the
 * listeners. Money changes and level changes both lead to CheckForUpgradeAvailable, which runs the
 * pulse of the model.
 */
#include "game/city/police_station.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/scene/game_object.h"
#include "framework/services/audio_player.h"
#include "game/city/city_views.h"
#include "game/city/game_factory.h"
#include "game/city/level.h"
#include "game/city/police_car.h"
#include "game/city/waypoint.h"
#include "game/data/game_constants.h"
#include "game/data/progress_service.h"
#include "game/data/static_data_provider.h"

namespace game {

namespace {

constexpr float kPulseScale = 1.15f;
constexpr float kPulseDuration = 0.5f;
constexpr float kBounceDuration = 0.15f;

}  // namespace

// The sum over all stars is also the highest level that can be bought. Requirements of 5, 10 and
// 15 would make it 30.
int PoliceStation::GetUpgradesCount() {
    return std::accumulate(RequiredUpgradesForStar.begin(), RequiredUpgradesForStar.end(), 0);
}

void PoliceStation::Construct(GameFactory* gameFactory, ProgressService* progressService,
                              IWorldUIFactory* worldUIFactory, Level* level,
                              StaticDataProvider* staticDataProvider,
                              kelvo::IAudioPlayer* audioPlayer) {
    _gameFactory = gameFactory;
    _progressService = progressService;
    _worldUIFactory = worldUIFactory;
    _level = level;
    _staticDataProvider = staticDataProvider;
    _audioPlayer = audioPlayer;
    CanHandleClick = true;
    Unlocked = false;

    SaveDefaultMaterialsAndSetLockedMaterials();
    // CreatePoliceCars only fills up to the wanted number, so cars left from before would be
    // counted as this station's own.
    RemoveAllPoliceCars();

    // Read into the tables: a level past the last upgrade would price and pay on the curves far
    // past where content keeps them finite.
    UpgradeLevel = _progressService->GetPoliceStationLevel(PoliceStationType, GetUpgradesCount());
    StarsCount = _progressService->GetPoliceStationStarsCount(
        PoliceStationType, static_cast<int>(RequiredUpgradesForStar.size()));

    if (_worldUIFactory) {
        kelvo::WorldUI& popup = _worldUIFactory->CreatePoliceStationPopup(*this);
        popup.HideInstantly();
        _policeStationPopup = &popup;
    }

    _moneySubscription =
        _progressService->OnMoneyChanged.Subscribe([this] { CheckForUpgradeAvailable(); });
    // The subscription hears only later changes, so the money already there is looked at once
    // here.
    CheckForUpgradeAvailable();
}

void PoliceStation::HandleClick() {
    if (!Unlocked || !CanHandleClick)
        return;
    kelvo::WorldUI* popup = _policeStationPopup.Get();
    // A click while the popup is open does nothing and raises no event. Without a popup the click
    // is still reported.
    if (popup && popup->GetGameObject().ActiveSelf())
        return;
    if (popup)
        popup->Show();
    OnClicked.Raise();
}

// Unlocks without sound or effect; Unlock adds those. The flag is set first because
// CheckForUpgradeAvailable reads it.
void PoliceStation::UnlockHard() {
    Unlocked = true;
    CreatePoliceCars();
    SetDefaultMaterials();
    CheckForUpgradeAvailable();
    // The level is the same as before; the event is raised so that listeners take in the unlocked
    // state.
    OnLevelIncreased.Raise();
    // Subscribed after CreatePoliceCars, so the cars a station starts with get no marker or sound
    // and only later ones do. The check keeps a second call from subscribing again.
    if (!_newCarSubscription.Active())
        _newCarSubscription =
            OnCarSpawned.Subscribe([this](PoliceCar& car) { NewCarSpawned(car); });
}

void PoliceStation::Unlock() {
    if (Unlocked)
        return;
    UnlockHard();
    if (_audioPlayer)
        _audioPlayer->Play(kelvo::AudioDataType::UpgradePoliceStation);
    // Real time: the effect follows the popup's closing, which ignores the time scale.
    engine::Ref<engine::ParticleSystem> unlockPs = _unlockPs;
    // The callback holds a copy of the reference and not the station, so it can still run after
    // the station is destroyed.
    engine::Tweens::DelayedCall(
        GameConstants::UIAnimationDuration, [unlockPs] { PlayParticlesOf(unlockPs); }, true);
}

PurchaseResult PoliceStation::PurchaseUpgrade() {
    // The level and the store's refusal to change money are read now: a popup's picture of
    // them may be older.
    if (IsMaxLevel() || !_progressService)
        return PurchaseResult::NotOffered;
    // Read once, before IncreaseLevel moves the level on, so the amount checked is the amount
    // paid.
    const BigAmount cost = GetUpgradeCost();
    if (!_progressService->CanSpendMoney(cost))
        return PurchaseResult::CannotAfford;
    // The payment and the level reach the save as one commit; paid first, since nothing may
    // refuse the payment once the station has its level.
    auto transaction = _progressService->BeginTransaction();
    if (!_progressService->TrySpendMoney(cost))
        return PurchaseResult::CannotAfford;
    IncreaseLevel();
    return PurchaseResult::Bought;
}

// Takes no payment and checks no maximum: PurchaseUpgrade does both before it calls this.
void PoliceStation::IncreaseLevel() {
    UpgradeLevel += 1;
    // With requirements of 5 and 10 and no star yet, level 5 gives 5 / 5 = 1 and earns the first
    // star. The count is tested too, because the progress is also 1 when all stars are held. One
    // call adds at most one star.
    if (CalculateStarsProgress() >= 1 &&
        StarsCount < static_cast<int>(RequiredUpgradesForStar.size())) {
        StarsCount += 1;
    }
    // Has to follow the star, since the number of cars is worked out from StarsCount.
    CreatePoliceCars();
    {
        // Level, stars and experience are grouped here as well, for calls that come without a
        // purchase. The block ends the group before the effects and the listeners run.
        auto transaction = _progressService->BeginTransaction();
        _progressService->SetPoliceStationLevel(PoliceStationType, UpgradeLevel);
        _progressService->SetPoliceStationStarsCount(engine::EnumName(PoliceStationType),
                                                     StarsCount);
        _progressService->IncreasePlayerExp(GameConstants::PoliceStationUpgradePlayerExp);
    }
    PlayParticlesOf(_upgradePs);
    // The next level has another price: the marker follows it, not only the money.
    CheckForUpgradeAvailable();
    OnLevelIncreased.Raise();
}

void PoliceStation::SaveDefaultMaterialsAndSetLockedMaterials() {
    engine::Material* locked =
        _staticDataProvider ? _staticDataProvider->HouseDefaultMaterial() : nullptr;
    for (engine::MeshRenderer* renderer :
         GetGameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
        // A disabled renderer is not recorded, so SetDefaultMaterials leaves it alone too.
        if (!renderer->Enabled())
            continue;
        const engine::Ref<engine::MeshRenderer> ref(renderer);
        // Recording a renderer a second time would store the locked material as its own. The copy
        // is likewise taken before the slots are filled.
        const bool recorded =
            std::any_of(_materialsDictionary.begin(), _materialsDictionary.end(),
                        [&](const auto& entry) { return entry.first == ref; });
        if (recorded)
            continue;
        _materialsDictionary.emplace_back(ref, renderer->Materials);
        std::fill(renderer->Materials.begin(), renderer->Materials.end(), locked);
    }
}

void PoliceStation::SetDefaultMaterials() {
    for (auto& [renderer, materials] : _materialsDictionary) {
        engine::MeshRenderer* r = renderer.Get();
        if (!r)
            continue;
        // Stops at the shorter list, as the renderer's slots may have changed in number since they
        // were recorded.
        for (std::size_t i = 0; i < r->Materials.size() && i < materials.size(); ++i)
            r->Materials[i] = materials[i];
    }
}

void PoliceStation::RemoveAllPoliceCars() {
    for (const engine::Ref<PoliceCar>& car : _policeCars) {
        if (PoliceCar* c = car.Get())
            engine::GameObject::Destroy(c->GetGameObject());
    }
    _policeCars = {};
}

void PoliceStation::CreatePoliceCars() {
    // Cars destroyed by someone else no longer count.
    std::erase_if(_policeCars, [](const engine::Ref<PoliceCar>& car) { return !car; });
    // One car more than there are stars: 0 stars give 1 car, 3 stars give 4. Surplus cars are not
    // removed.
    const int wanted = std::clamp(StarsCount, 0, static_cast<int>(RequiredUpgradesForStar.size())) + 1;
    while (static_cast<int>(_policeCars.size()) < wanted) {
        PoliceCar& car = _gameFactory->CreatePoliceCar(PoliceStationType, InitialWaypoint(), this);
        // Stored before the event, so listeners find the car already counted.
        _policeCars.emplace_back(&car);
        OnCarSpawned.Raise(car);
    }
}

// Called after each change of money, level or lock state. The pulse runs only for an unlocked
// station below its last level.
void PoliceStation::CheckForUpgradeAvailable() {
    engine::Transform* model = _visualTransform.Get();
    if (Unlocked && UpgradeLevel < GetUpgradesCount()) {
        if (_progressService && _progressService->Money() > GetUpgradeCost()) {
            // A running pulse is left alone; otherwise each change of money would start it over.
            if (_upgradeAvailableTween.IsActive() || !model)
                return;
            // The yoyo returns to the size it started from, so that size has to be one.
            model->SetLocalScale(engine::Vector3::One());
            _upgradeAvailableTween =
                engine::Tweens::Scale(*model, engine::Vector3::One() * kPulseScale, kPulseDuration)
                    .SetLoops(-1, engine::LoopType::Yoyo);
        } else {
            // Killing the tween leaves the model at whatever size it had reached, so the scale is
            // reset next.
            StopPulse();
            if (model)
                model->SetLocalScale(engine::Vector3::One());
        }
    } else {
        StopPulse();
    }
}

void PoliceStation::PlayBounceAnimation() {
    // Quick repeats would otherwise have two tweens setting the same scale, the later one starting
    // from a half-grown model.
    _bounceTween.Kill();
    engine::Transform* model = _visualTransform.Get();
    if (!model)
        return;
    model->SetLocalScale(engine::Vector3::One());
    _bounceTween =
        engine::Tweens::Scale(*model, engine::Vector3::One() * kPulseScale, kBounceDuration)
            .SetLoops(2, engine::LoopType::Yoyo);
}

// The share of the upgrades towards the next star that is done. With requirements of 5, 10 and 15,
// one star and level 8, 5 upgrades belong to the first star, which gives (8 - 5) / 10 = 0.3.
// Returning 1 when all stars are held also keeps the index inside the table.
float PoliceStation::CalculateStarsProgress() const {
    const int stars = static_cast<int>(RequiredUpgradesForStar.size());
    if (StarsCount >= stars)
        return 1;
    const int reached = std::max(StarsCount, 0);
    const int before =
        std::accumulate(RequiredUpgradesForStar.begin(), RequiredUpgradesForStar.begin() + reached, 0);
    return static_cast<float>(UpgradeLevel - before) /
           static_cast<float>(RequiredUpgradesForStar[static_cast<std::size_t>(reached)]);
}

// Level 0 costs the base. A base of 100 and a factor of 1.5 make level 2 cost 225.
BigAmount PoliceStation::GetUpgradeCostAt(int level) const {
    // In single precision, like the growth factor, and widened afterwards: a factor that
    // overflows a float by the last level (above about 2.42) gives infinity, which the content
    // check refuses.
    return _baseCost * BigAmount(static_cast<double>(std::pow(_costDegreeBasis, static_cast<float>(level))));
}

BigAmount PoliceStation::GetBaseIncomeAt(int level) const {
    return _baseIncome *
           BigAmount(static_cast<double>(std::pow(_incomeDegreeBasis, static_cast<float>(level))));
}

BigAmount PoliceStation::GetUpgradeCost() const { return GetUpgradeCostAt(UpgradeLevel); }

// The factors multiply each other: a level income of 10 with a booster of 2, a station multiplier
// of 1.5 and a global one of 1 gives 30. Without a level its two factors count as 1.
BigAmount PoliceStation::GetIncome() const {
    const Level* level = _level.Get();
    BigAmount income = GetBaseIncomeAt(UpgradeLevel);
    income = income * BigAmount(level ? level->IncomeBoosterMultiplier() : 1.0f);
    income = income * BigAmount(_incomeMultiplierValue);
    income = income * BigAmount(level ? level->IncomeGlobalUpgradeMultiplier() : 1.0f);
    return income;
}

float PoliceStation::GetExecutionTime() const {
    return GameConstants::BaseMissionExecutionTime * _missionExecutionMultiplier;
}

// The booster or the level's flag overrides the sum. Otherwise the extra is added, not multiplied:
// 0.5 and 0.2 give 0.7.
float PoliceStation::GetSuccessChance() const {
    const Level* level = _level.Get();
    if (level && (level->SuccessChanceBoosterActivated() || level->AlwaysSuccessMission))
        return 1;
    return GameConstants::BaseMissionSuccessChance + _successChanceAdditionalValue;
}

float PoliceStation::GetTipsChance() const {
    return GameConstants::TipsChance + _tipsChanceAdditionalValue;
}

float PoliceStation::GetGemsChance() const {
    return GameConstants::GemsChance + _gemsChanceAdditionalValue;
}

// Keeps the largest value given, so the order of calls does not matter: 0.1, 0.3, then 0.2 leaves
// 0.3. The two setters below work alike.
void PoliceStation::SetSuccessChanceAdditionalValue(float value) {
    _successChanceAdditionalValue = std::max(_successChanceAdditionalValue, value);
}

void PoliceStation::SetTipsChanceAdditionalValue(float value) {
    _tipsChanceAdditionalValue = std::max(_tipsChanceAdditionalValue, value);
}

void PoliceStation::SetGemsChanceAdditionalValue(float value) {
    _gemsChanceAdditionalValue = std::max(_gemsChanceAdditionalValue, value);
}

Waypoint* PoliceStation::InitialWaypoint() const { return _initialWaypoint.Get(); }

void PoliceStation::NewCarSpawned(PoliceCar& policeCar) {
    if (_worldUIFactory)
        _worldUIFactory->CreateNewCarMarker(&policeCar.GetTransform()).PlayAnimation();
    if (_audioPlayer)
        _audioPlayer->Play(kelvo::AudioDataType::NewPoliceCar);
}

void PoliceStation::StopPulse() {
    if (_upgradeAvailableTween.IsActive())
        _upgradeAvailableTween.Kill();
}

// Uses no station state, because Unlock's delayed callback may call it when the station is gone. A
// missing or disabled system is skipped.
void PoliceStation::PlayParticlesOf(const engine::Ref<engine::ParticleSystem>& particles) {
    engine::ParticleSystem* ps = particles.Get();
    if (ps && ps->IsActiveAndEnabled())
        ps->Play();
}

void PoliceStation::OnDestroy() {
    _moneySubscription.Reset();
    // The pulse loops without end, so it has to be stopped by hand.
    StopPulse();
    if (_bounceTween.IsActive())
        _bounceTween.Kill();
}

}  // namespace game
