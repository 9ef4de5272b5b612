#pragma once

#include <vector>

#include "engine/content/fields.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "framework/container/reflection.h"
#include "framework/services/world_ui.h"
#include "game/economy/purchase.h"
#include "game/numbers/big_amount.h"

namespace kelvo {
class IAudioPlayer;
}

namespace game {

class GameFactory;
class GlobalUpgrade;
class GlobalUpgradeService;
class IWorldUIFactory;
class Level;
class MissionPoint;
class PoliceStation;
class ProgressService;
class StaticDataProvider;
class Waypoint;

// One unlockable part of the city: a police station, its mission points and the waypoints of
// its streets. Districts unlock in a chain: unlocking one offers the next for sale. There is
// no way back within a level.
class District : public engine::Component, public kelvo::IInjectable {
public:
    // ---- editor data ---------------------------------------------------------------------------
    engine::Ref<game::PoliceStation> PoliceStation;
    // Money the unlock popup takes.
    BigAmount UnlockCost;
    std::vector<engine::Ref<MissionPoint>> MissionPoints;
    // Set unlocked with the district; they decide where missions may appear.
    std::vector<engine::Ref<Waypoint>> AttachedWaypoints;
    // Where the unlock popup stands.
    engine::Ref<engine::Transform> UnlockPopupPoint;

    bool Unlocked = false;
    engine::Event<District&> OnUnlocked;

    // The id in the stored key of the district's unlock flag.
    int Id() const { return _id; }
    const std::vector<GlobalUpgrade*>& Upgrades() const { return _upgrades; }
    District* NextDistrict() const { return _nextDistrict.Get(); }
    // The unlock popup once the district has been offered; empty before.
    kelvo::WorldUI* UnlockPopup() const { return _unlockDistrictPopup.Get(); }
    // Offered for sale: its unlock popup exists and it is still locked.
    bool IsOfferedToUnlock() const { return _offered && !Unlocked; }

    // Keeps the services, then constructs the mission points in order, then the station.
    void Construct(StaticDataProvider* staticDataProvider, GameFactory* gameFactory,
                   ProgressService* progressService, GlobalUpgradeService* globalUpgradeService,
                   IWorldUIFactory* worldUIFactory, Level* level, kelvo::IAudioPlayer* audioPlayer);
    // Out of line: the parameters' classes are complete only in the source.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }

    // At level start: a district stored as unlocked is unlocked again and its station opened
    // without ceremony; otherwise it shows its locked look. Returns the stored flag.
    bool CheckToUnlock();
    // The player's purchase: while locked, and the money covers UnlockCost (and may change),
    // the price is paid and the district unlocked in one commit.
    PurchaseResult PurchaseUnlock();
    // Unlocks the district (stored), its waypoints and upgrades, offers the next district and
    // raises OnUnlocked. Does nothing when already unlocked. The station stays as it is.
    void Unlock();
    // Offers the district for sale through its unlock popup, while it is locked.
    void SetAvailableToUnlock();

    static void DeclareFields(auto& f) {
        f.Add("PoliceStation", &District::PoliceStation)
            .Add("UnlockCost", &District::UnlockCost, engine::NonNegative)
            .Add("MissionPoints", &District::MissionPoints)
            .Add("AttachedWaypoints", &District::AttachedWaypoints)
            .Add("UnlockPopupPoint", &District::UnlockPopupPoint)
            .Add("_id", &District::_id)
            .Add("_upgrades", &District::_upgrades)
            .Add("_nextDistrict", &District::_nextDistrict)
            .Add("_lockedVisual", &District::_lockedVisual);
    }

private:
    void SetLockedVisualActive(bool active);

    int _id = 0;
    std::vector<GlobalUpgrade*> _upgrades;
    engine::Ref<District> _nextDistrict;
    engine::Ref<engine::GameObject> _lockedVisual;
    IWorldUIFactory* _worldUIFactory = nullptr;
    GlobalUpgradeService* _globalUpgradeService = nullptr;
    ProgressService* _progressService = nullptr;
    engine::Ref<kelvo::WorldUI> _unlockDistrictPopup;
    bool _offered = false;
};

}  // namespace game
