#pragma once

#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "framework/container/reflection.h"
#include "framework/container/service.h"
#include "game/economy/purchase.h"

namespace kelvo {
class IAudioPlayer;
class IDependencyContainer;
class IResourceProvider;
}  // namespace kelvo

namespace game {

class GlobalUpgrade;
class ProgressService;

// The city's one-time upgrades: offered as districts unlock, bought with money, stored per
// city and applied again when the city loads. Nothing carries over to the next city, whose
// stored keys carry its own number.
class GlobalUpgradeService : public kelvo::IService {
public:
    static constexpr std::string_view GlobalUpgradePath = "ScriptableObjects/GlobalUpgrades";

    GlobalUpgradeService(kelvo::IDependencyContainer* dependencyContainer,
                         ProgressService* progressService,
                         kelvo::IResourceProvider* resourceProvider,
                         kelvo::IAudioPlayer* audioPlayer);
    using Constructors =
        kelvo::Constructors<kelvo::Ctor<kelvo::IDependencyContainer, ProgressService,
                                        kelvo::IResourceProvider, kelvo::IAudioPlayer>>;

    void Remove() override {}

    // What the upgrade popup lists, in the order the upgrades became available.
    std::vector<GlobalUpgrade*> AvailableUpgrades;
    engine::Event<GlobalUpgrade*> OnUpgradePurchased;

    // Applies every upgrade stored as bought in this city, in resource path order.
    void RestorePurchasedUpgrades();
    // Injects and applies the upgrade, once per level's lifetime.
    void ApplyUpgrade(GlobalUpgrade* globalUpgrade);
    // Offers the upgrade unless it is offered already or bought in this city.
    void AddToAvailable(GlobalUpgrade* globalUpgrade);
    // Buys an offered upgrade the money covers: paid and stored in one commit, then applied and
    // announced. Otherwise, and while money changes are refused, nothing happens.
    PurchaseResult PurchaseUpgrade(GlobalUpgrade* globalUpgrade);

    bool IsApplied(const GlobalUpgrade* globalUpgrade) const;

private:
    std::vector<GlobalUpgrade*> _activeUpgrades;
    kelvo::IDependencyContainer* _dependencyContainer;
    ProgressService* _progressService;
    kelvo::IResourceProvider* _resourceProvider;
    kelvo::IAudioPlayer* _audioPlayer;
};

}  // namespace game
