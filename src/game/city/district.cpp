/*
 * Takes a district from locked through offered to unlocked, with the flag in ProgressService as
 * the lasting record. Construct must run first, since it brings the services the other steps use.
 * CheckToUnlock at level start and PurchaseUnlock for the player both end in Unlock, which offers
 * the next district, so the chain moves on link by link.
 */
#include "game/city/district.h"

#include "framework/services/audio_player.h"
#include "game/city/city_views.h"
#include "game/city/game_factory.h"
#include "game/city/level.h"
#include "game/city/mission_point.h"
#include "game/city/police_station.h"
#include "game/city/waypoint.h"
#include "game/data/progress_service.h"
#include "game/data/static_data_provider.h"
#include "game/economy/global_upgrade.h"
#include "game/economy/global_upgrade_service.h"

namespace game {

kelvo::MethodInfo District::ConstructMethodInfo() { return kelvo::MethodOf<&District::Construct>(); }

void District::Construct(StaticDataProvider* staticDataProvider, GameFactory* gameFactory,
                         ProgressService* progressService,
                         GlobalUpgradeService* globalUpgradeService,
                         IWorldUIFactory* worldUIFactory, Level* level,
                         kelvo::IAudioPlayer* audioPlayer) {
    _progressService = progressService;
    _globalUpgradeService = globalUpgradeService;
    _worldUIFactory = worldUIFactory;
    for (const engine::Ref<MissionPoint>& point : MissionPoints) {
        if (MissionPoint* p = point.Get())
            p->Construct(staticDataProvider, gameFactory, progressService, audioPlayer);
    }
    // Unlike the mission points above, the station is not tested for being empty: the field must
    // be set.
    PoliceStation->Construct(gameFactory, progressService, worldUIFactory, level,
                             staticDataProvider, audioPlayer);
}

bool District::CheckToUnlock() {
    const bool stored = _progressService->GetDistrictUnlocked(_id);
    if (stored) {
        // This also offers the next district. If that one is stored as unlocked but not yet
        // checked, it gets a popup for now, which its own Unlock hides.
        Unlock();
        PoliceStation->UnlockHard();
    } else {
        SetLockedVisualActive(true);
    }
    return stored;
}

PurchaseResult District::PurchaseUnlock() {
    if (Unlocked || !_progressService)
        return PurchaseResult::NotOffered;
    // Refuses before a transaction is opened. TrySpendMoney below still has its result tested, as
    // it is the call that takes the money.
    if (!_progressService->CanSpendMoney(UnlockCost))
        return PurchaseResult::CannotAfford;
    // The payment and the unlock reach the save as one commit.
    auto transaction = _progressService->BeginTransaction();
    if (!_progressService->TrySpendMoney(UnlockCost))
        return PurchaseResult::CannotAfford;
    Unlock();
    return PurchaseResult::Bought;
}

void District::Unlock() {
    // A second unlock would raise OnUnlocked again and offer the next district twice.
    if (Unlocked)
        return;
    // Set before anything else is called, so a listener that calls Unlock again returns at the
    // test above.
    Unlocked = true;
    _progressService->SetDistrictUnlocked(_id);
    SetLockedVisualActive(false);
    if (kelvo::WorldUI* popup = _unlockDistrictPopup.Get())
        popup->Hide();
    for (const engine::Ref<Waypoint>& waypoint : AttachedWaypoints) {
        if (Waypoint* w = waypoint.Get())
            w->SetUnlocked(true);
    }
    if (_globalUpgradeService) {
        for (GlobalUpgrade* upgrade : _upgrades) {
            if (upgrade)
                _globalUpgradeService->AddToAvailable(upgrade);
        }
    }
    // Comes before the event, so listeners of OnUnlocked already find a locked next district
    // offered.
    if (District* next = _nextDistrict.Get())
        next->SetAvailableToUnlock();
    OnUnlocked.Raise(*this);
}

void District::SetAvailableToUnlock() {
    // Offered once: a second offer would stack a second popup that pays again.
    if (Unlocked || _offered)
        return;
    // Set even without a UI factory, so IsOfferedToUnlock can be true while UnlockPopup is null.
    _offered = true;
    if (_worldUIFactory)
        _unlockDistrictPopup = &_worldUIFactory->CreateUnlockDistrictPopup(*this);
}

void District::SetLockedVisualActive(bool active) {
    if (engine::GameObject* visual = _lockedVisual.Get())
        visual->SetActive(active);
}

}  // namespace game
