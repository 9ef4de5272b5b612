/*
 * Offers and sells the one-time upgrades and puts their effects in place. Buying and restoring
 * both go through `ApplyUpgrade`, which injects, applies and records the upgrade, so a repeated
 * call has no further effect. Money and purchased flags live in the progress service; this class
 * holds only the lists of what is on offer and what has been applied.
 */
#include "game/economy/global_upgrade_service.h"

#include <algorithm>

#include "framework/container/dependency_container.h"
#include "framework/services/audio_player.h"
#include "framework/services/resource_provider.h"
#include "game/data/game_constants.h"
#include "game/data/progress_service.h"
#include "game/economy/global_upgrade.h"

namespace game {

GlobalUpgradeService::GlobalUpgradeService(kelvo::IDependencyContainer* dependencyContainer,
                                           ProgressService* progressService,
                                           kelvo::IResourceProvider* resourceProvider,
                                           kelvo::IAudioPlayer* audioPlayer)
    : _dependencyContainer(dependencyContainer),
      _progressService(progressService),
      _resourceProvider(resourceProvider),
      _audioPlayer(audioPlayer) {}

// Compares pointers, so two separate objects with equal contents count as different upgrades.
bool GlobalUpgradeService::IsApplied(const GlobalUpgrade* globalUpgrade) const {
    return std::find(_activeUpgrades.begin(), _activeUpgrades.end(), globalUpgrade) !=
           _activeUpgrades.end();
}

void GlobalUpgradeService::RestorePurchasedUpgrades() {
    if (!_resourceProvider || !_progressService)
        return;
    for (GlobalUpgrade* upgrade : _resourceProvider->LoadList<GlobalUpgrade>(GlobalUpgradePath)) {
        if (_progressService->GetUpgradePurchased(upgrade))
            ApplyUpgrade(upgrade);
    }
}

void GlobalUpgradeService::ApplyUpgrade(GlobalUpgrade* globalUpgrade) {
    if (!globalUpgrade || IsApplied(globalUpgrade))
        return;
    // Has to precede `Apply`, which does nothing in an upgrade that has not been given its level.
    if (_dependencyContainer)
        _dependencyContainer->Inject(*globalUpgrade);
    globalUpgrade->Apply();
    _activeUpgrades.push_back(globalUpgrade);
}

void GlobalUpgradeService::AddToAvailable(GlobalUpgrade* globalUpgrade) {
    if (!globalUpgrade)
        return;
    if (std::find(AvailableUpgrades.begin(), AvailableUpgrades.end(), globalUpgrade) !=
        AvailableUpgrades.end())
        return;
    // Bought upgrades stay off the list even if they have not been restored yet, so the order of
    // restoring and offering does not matter here.
    if (_progressService && _progressService->GetUpgradePurchased(globalUpgrade))
        return;
    AvailableUpgrades.push_back(globalUpgrade);
}

PurchaseResult GlobalUpgradeService::PurchaseUpgrade(GlobalUpgrade* globalUpgrade) {
    // `AddToAvailable` lets no null in, so a null argument ends here as `NotOffered`.
    const auto it = std::find(AvailableUpgrades.begin(), AvailableUpgrades.end(), globalUpgrade);
    if (it == AvailableUpgrades.end() || !_progressService)
        return PurchaseResult::NotOffered;
    // Turns away an unaffordable purchase before a transaction is opened.
    if (!_progressService->CanSpendMoney(globalUpgrade->Cost))
        return PurchaseResult::CannotAfford;
    {
        // The payment, the flag and the experience reach the save as one commit; paid first.
        auto transaction = _progressService->BeginTransaction();
        // The payment itself has the last word: if it is refused despite the check above, the
        // upgrade stays on offer, unflagged and unapplied.
        if (!_progressService->TrySpendMoney(globalUpgrade->Cost))
            return PurchaseResult::CannotAfford;
        _progressService->SetUpgradePurchased(globalUpgrade);
        _progressService->IncreasePlayerExp(GameConstants::GlobalUpgradePlayerExp);
        // Listeners of the store's events may have changed the list meanwhile.
        std::erase(AvailableUpgrades, globalUpgrade);
        ApplyUpgrade(globalUpgrade);
    }
    // Sound and event come after the block, once the transaction object is gone, so listeners see
    // a finished purchase: paid, flagged, off the list and applied.
    if (_audioPlayer)
        _audioPlayer->Play(kelvo::AudioDataType::PurchaseGlobalUpgrade);
    OnUpgradePurchased.Raise(globalUpgrade);
    return PurchaseResult::Bought;
}

}  // namespace game
