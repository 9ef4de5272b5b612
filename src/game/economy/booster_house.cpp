/*
 * Shows the state of one booster on its building, driven by the booster service's events. Each
 * event arrives for every booster, so the handlers first compare it with the house's own. Becoming
 * available starts a looping bounce, activation replaces it with a status popup and a delayed
 * effect, and deactivation takes both away. Construct must run before the popups and events work,
 * and Unlock before the house reacts to availability, activation or a tap.
 */
#include "game/economy/booster_house.h"

#include "framework/services/resource_provider.h"
#include "game/city/city_views.h"
#include "game/city/mission_point.h"
#include "game/data/game_constants.h"
#include "game/economy/booster.h"
#include "game/economy/booster_service.h"

namespace game {

namespace {

constexpr float kBounceScale = 1.15f;
constexpr float kAvailableBounceDuration = 0.5f;
constexpr float kActivatedBounceDuration = 0.15f;

}  // namespace

kelvo::MethodInfo BoosterHouse::ConstructMethodInfo() {
    return kelvo::MethodOf<&BoosterHouse::Construct>();
}

void BoosterHouse::Construct(IWorldUIFactory* worldUIFactory,
                             kelvo::IResourceProvider* resourceProvider,
                             BoosterService* boosterService) {
    // Done first so that a repeated Construct drops the old handlers even when it is given no
    // service.
    EndSubscriptions();
    _worldUIFactory = worldUIFactory;
    _resourceProvider = resourceProvider;
    _boosterService = boosterService;
    if (_worldUIFactory) {
        kelvo::WorldUI& popup = _worldUIFactory->CreateBoosterPopup(Booster, &GetTransform());
        popup.HideInstantly();
        _boosterPopup = &popup;
        kelvo::WorldUI& status =
            _worldUIFactory->CreateBoosterStatusPopup(Booster, &GetTransform());
        status.HideInstantly();
        _boosterStatusPopup = &status;
    }
    if (House* house = _house.Get())
        house->Construct();
    if (_boosterService) {
        _activatedSubscription = _boosterService->OnBoosterActivated.Subscribe(
            [this](game::Booster* b) { BoosterActivated(b); });
        _deactivatedSubscription = _boosterService->OnBoosterDeactivated.Subscribe(
            [this](game::Booster* b) { BoosterDeactivated(b); });
        _availableSubscription = _boosterService->OnBoosterBecomeAvailable.Subscribe(
            [this](game::Booster* b) { BoosterBecomeAvailable(b); });
    }
}

void BoosterHouse::Unlock() {
    // Set before the call at the end, because BoosterBecomeAvailable does nothing while the house
    // is locked.
    _unlocked = true;
    if (_resourceProvider) {
        engine::Material* material =
            _resourceProvider->Load<engine::Material>(BoosterHouseMaterialPath);
        if (House* house = _house.Get())
            house->SetRendererMaterial(material);
    }
    if (engine::ParticleSystem* ps = _unlockPs.Get(); ps && ps->IsActiveAndEnabled())
        ps->Play();
    // The event may have come while the house was locked and been ignored, so the bounce is caught
    // up on here.
    if (Booster && Booster->IsAvailableToActivate)
        BoosterBecomeAvailable(Booster);
}

void BoosterHouse::HandleClick() {
    OnClicked.Raise();
    TryShowPopup();
}

void BoosterHouse::TryShowPopup() {
    // A booster that has stopped but is still cooling down is not active, so its popup does open.
    if (!_unlocked || !Booster || Booster->IsActive)
        return;
    kelvo::WorldUI* popup = _boosterPopup.Get();
    if (popup && !popup->GetGameObject().ActiveSelf())
        popup->Show();
}

void BoosterHouse::BoosterBecomeAvailable(game::Booster* booster) {
    if (!_unlocked || booster != Booster)
        return;
    _bounceTween.Kill();
    engine::Transform* visual = _visualTransform.Get();
    if (!visual)
        return;
    // A killed bounce can leave the scale anywhere between 1 and 1.15; starting from 1 keeps the
    // new one swinging between those two values.
    visual->SetLocalScale(engine::Vector3::One());
    _bounceTween = engine::Tweens::Scale(*visual, engine::Vector3::One() * kBounceScale,
                                         kAvailableBounceDuration)
                       .SetLoops(-1, engine::LoopType::Yoyo);
}

void BoosterHouse::BoosterActivated(game::Booster* booster) {
    if (!_unlocked || booster != Booster)
        return;
    _bounceTween.Kill();
    if (engine::Transform* visual = _visualTransform.Get())
        visual->SetLocalScale(engine::Vector3::One());
    // The delayed call holds a Ref instead of `this` and looks the house up when it fires, so it
    // does nothing if the house is gone by then.
    engine::Ref<BoosterHouse> self(this);
    _activationDelay.Kill();
    _activationDelay = engine::Tweens::DelayedCall(GameConstants::UIAnimationDuration, [self] {
        BoosterHouse* house = self.Get();
        if (!house)
            return;
        if (engine::ParticleSystem* ps = house->_activatedPs.Get())
            ps->GetGameObject().SetActive(true);
        // Two yoyo loops are one swing out to 1.15 and one back, 0.15 seconds each. This scales
        // the house's own transform, while the availability bounce scales the visual one.
        engine::Tweens::Scale(house->GetTransform(), engine::Vector3::One() * kBounceScale,
                              kActivatedBounceDuration)
            .SetLoops(2, engine::LoopType::Yoyo);
    });
    // The status appears at once and does not wait for the delay above.
    if (kelvo::WorldUI* status = _boosterStatusPopup.Get())
        status->Show();
}

void BoosterHouse::BoosterDeactivated(game::Booster* booster) {
    if (booster != Booster)
        return;
    // If the booster ends before the delay is over, the pending call would switch the effect on
    // after it was switched off here.
    _activationDelay.Kill();
    if (engine::ParticleSystem* ps = _activatedPs.Get())
        ps->GetGameObject().SetActive(false);
    if (kelvo::WorldUI* status = _boosterStatusPopup.Get())
        status->Hide();
}

void BoosterHouse::EndSubscriptions() {
    _activatedSubscription.Reset();
    _deactivatedSubscription.Reset();
    _availableSubscription.Reset();
}

void BoosterHouse::OnDestroy() {
    // The handlers capture `this`, so they must not be reachable once the house is destroyed.
    EndSubscriptions();
    _bounceTween.Kill();
    _activationDelay.Kill();
}

}  // namespace game
