#pragma once

#include <memory>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "framework/services/world_ui.h"
#include "game/numbers/big_amount.h"

// What the city and its economy show of themselves, declared here so that the model needs
// nothing of the presentation above it. The presentation's services implement these (the world
// UI factory, the popup factory, the money bursts); the scene registration puts each in the
// container under its interface too, and the model's construct methods and constructors take
// the interface. Null when nothing is registered (a city without its presentation, as in some
// tests): the model then shows nothing and goes on.
//
// A view comes back as the framework's world UI element: the model shows and hides it, and what
// is on it and what its buttons do is the presentation's.

namespace game {

class Booster;
class District;
class ExtraMission;
class Mission;
class PoliceStation;

// The marker a mission keeps over its point; hidden when the mission ends.
class IMissionMarker {
public:
    virtual ~IMissionMarker() = default;
    virtual void Hide() = 0;
};

// The sign over a finished simple mission's point, taken before the mission is paid and shown
// once it is.
class IMissionSuccessMarker {
public:
    virtual ~IMissionSuccessMarker() = default;
    virtual void ShowSuccess() = 0;
    virtual void ShowLose() = 0;
};

// A short-lived sign that plays once it is placed (a new car's badge, a mission's income).
class IWorldSign {
public:
    virtual ~IWorldSign() = default;
    virtual void PlayAnimation() = 0;
};

// The world UI elements the city asks for, over its objects (WorldUIFactory).
class IWorldUIFactory {
public:
    virtual ~IWorldUIFactory() = default;

    // Made once per station and district, as their templates are.
    virtual kelvo::WorldUI& CreatePoliceStationPopup(PoliceStation& policeStation) = 0;
    virtual kelvo::WorldUI& CreateUnlockDistrictPopup(District& district) = 0;
    virtual kelvo::WorldUI& CreateBoosterPopup(Booster* booster, engine::Transform* target) = 0;
    virtual kelvo::WorldUI& CreateBoosterStatusPopup(Booster* booster,
                                                     engine::Transform* target) = 0;

    virtual IMissionMarker& CreateExtraMissionMarker(
        const std::shared_ptr<ExtraMission>& mission) = 0;
    virtual kelvo::WorldUI& CreateSimpleMissionExecutionTimer(
        const std::shared_ptr<Mission>& mission) = 0;
    virtual kelvo::WorldUI& CreateExtraMissionExecutionTimer(
        const std::shared_ptr<Mission>& mission) = 0;
    virtual IMissionSuccessMarker& CreateMissionSuccessMarker(engine::Transform* target) = 0;
    virtual IWorldSign& CreateIncomeMarker(engine::Transform* target, BigAmount income) = 0;
    virtual IWorldSign& CreateNewCarMarker(engine::Transform* target) = 0;
    // The "+amount" over a collected pickup; it plays by itself.
    virtual kelvo::WorldUI& CreateTipsIncome(BigAmount income, engine::Transform* target) = 0;
    virtual kelvo::WorldUI& CreateGemsIncome(int income, engine::Transform* target) = 0;
};

// The bursts of icons that fly from a point of the city to the counters
// (MoneyEarnAnimationService). They credit the amount as the icons arrive, share by share.
class IMoneyEarnAnimationService {
public:
    virtual ~IMoneyEarnAnimationService() = default;
    virtual void SpawnMoneyEarnAnimation(engine::Vector3 worldPosition, BigAmount earn) = 0;
    virtual void SpawnGemsEarnAnimation(engine::Vector3 worldPosition, int earn) = 0;
};

// The offer to open a newly reachable station, on the popup canvas (OpenPoliceStationPopup).
class IOpenPoliceStationPopup {
public:
    // Raised once, after the station has opened and before the popup closes.
    engine::Event<> OnOpenButtonPressed;

    virtual ~IOpenPoliceStationPopup() = default;
    // Takes the offer away: its object goes at the end of the frame, without closing.
    virtual void Withdraw() = 0;
};

// The screen popups the model opens or closes (PopupFactory).
class IPopupFactory {
public:
    virtual ~IPopupFactory() = default;
    virtual IOpenPoliceStationPopup& CreateOpenPoliceStationPopup(PoliceStation* policeStation) = 0;
    // Closes every popup open at the moment of the call.
    virtual void CloseAllPopups() = 0;
};

}  // namespace game
