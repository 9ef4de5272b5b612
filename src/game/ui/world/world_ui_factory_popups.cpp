/*
 * Creates the station, booster and district popups, and gives typed access to the ones that city
 * objects already keep. Each creator copies a template, places it and then runs the popup's
 * Construct with the services it needs. The lookups at the end go the other way, casting the plain
 * element a city object holds back to its real kind.
 */
#include "game/city/district.h"
#include "game/city/police_station.h"
#include "game/economy/booster_house.h"
#include "game/ui/world/world_popups.h"
#include "game/ui/world/world_ui_factory.h"

namespace game {

// Layers of the world UI canvas: popups over the unlock offers, both over every marker.
namespace {
// The markers' layers, 0 to 2, are set in another source file, so these numbers must stay above
// them by hand.
constexpr int kUnlockPopupLayer = 4;
constexpr int kWorldPopupLayer = 5;
}  // namespace

// The station serves both as the target to follow and as the source of the data shown.
PoliceStationPopup& WorldUIFactory::CreatePoliceStationPopup(PoliceStation& policeStation) {
    PoliceStationPopup& popup = Copied<PoliceStationPopup>(
        PoliceStationPopupPath, &policeStation.GetTransform(), kWorldPopupLayer);
    popup.Construct(&policeStation, _progressService, _audioPlayer);
    return popup;
}

BoosterPopup& WorldUIFactory::CreateBoosterPopup(Booster* booster, engine::Transform* target) {
    BoosterPopup& popup = Copied<BoosterPopup>(BoosterPopupPath, target, kWorldPopupLayer);
    popup.Construct(_boosterService, booster);
    return popup;
}

BoosterStatusPopup& WorldUIFactory::CreateBoosterStatusPopup(Booster* booster,
                                                             engine::Transform* target) {
    BoosterStatusPopup& popup =
        Copied<BoosterStatusPopup>(BoosterStatusPopupPath, target, kWorldPopupLayer);
    popup.Construct(booster);
    return popup;
}

UnlockDistrictPopup& WorldUIFactory::CreateUnlockDistrictPopup(District& district) {
    UnlockDistrictPopup& popup = Copied<UnlockDistrictPopup>(
        UnlockDistrictPopupPath, district.UnlockPopupPoint.Get(), kUnlockPopupLayer);
    popup.Construct(&district, _progressService);
    return popup;
}

// The cast is checked at run time: no popup, or one of another kind, gives null, so callers must
// test the result.
PoliceStationPopup* PopupOf(const PoliceStation& policeStation) {
    return dynamic_cast<PoliceStationPopup*>(policeStation.PoliceStationPopup());
}

UnlockDistrictPopup* PopupOf(const District& district) {
    return dynamic_cast<UnlockDistrictPopup*>(district.UnlockPopup());
}

BoosterPopup* PopupOf(const BoosterHouse& boosterHouse) {
    return dynamic_cast<BoosterPopup*>(boosterHouse.BoosterPopup());
}

// Needs its own name, since overloads cannot differ by return type alone and PopupOf already takes
// a booster house.
BoosterStatusPopup* StatusPopupOf(const BoosterHouse& boosterHouse) {
    return dynamic_cast<BoosterStatusPopup*>(boosterHouse.BoosterStatusPopup());
}

}  // namespace game
