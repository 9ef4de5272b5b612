/*
 * Carries out the effects of the global upgrades. `ConstructMethodInfo` describes `Construct` to
 * the container, which passes in the level and other services; `Apply` then sets a value on
 * stations or on the level, or unlocks booster houses. Without a level `Apply` returns having done
 * nothing, so injection has to come first.
 */
#include "game/economy/global_upgrade.h"

#include "game/city/camera_controller.h"
#include "game/city/city_views.h"
#include "game/city/district.h"
#include "game/city/level.h"
#include "game/city/police_station.h"
#include "game/economy/booster_house.h"

namespace game {

kelvo::MethodInfo PoliceStationGlobalUpgrade::ConstructMethodInfo() {
    return kelvo::MethodOf<&PoliceStationGlobalUpgrade::Construct>();
}

void PoliceStationGlobalUpgrade::Apply() {
    if (!_level)
        return;
    for (const engine::Ref<District>& district : _level->Districts) {
        PoliceStation* station = district ? district->PoliceStation.Get() : nullptr;
        // `_setter` is a member function pointer fixed by the subclass's constructor, so this one
        // loop serves all the station kinds. Districts without a station are skipped.
        if (station && station->PoliceStationType == _policeStationType)
            (station->*_setter)(_value);
    }
}

// Each kind only chooses the station setter that the shared `Apply` calls with `_value`.
CarsSpeedUpgrade::CarsSpeedUpgrade()
    : PoliceStationGlobalUpgrade(&PoliceStation::SetGlobalUpgradeCarsSpeedMultiplier) {}
MissionExecutionUpgrade::MissionExecutionUpgrade()
    : PoliceStationGlobalUpgrade(&PoliceStation::SetMissionExecutionMultiplier) {}
PoliceStationIncomeMultiplierUpgrade::PoliceStationIncomeMultiplierUpgrade()
    : PoliceStationGlobalUpgrade(&PoliceStation::SetIncomeMultiplierValue) {}
SuccessChanceUpgrade::SuccessChanceUpgrade()
    : PoliceStationGlobalUpgrade(&PoliceStation::SetSuccessChanceAdditionalValue) {}
TipsChanceUpgrade::TipsChanceUpgrade()
    : PoliceStationGlobalUpgrade(&PoliceStation::SetTipsChanceAdditionalValue) {}
GemsChanceUpgrade::GemsChanceUpgrade()
    : PoliceStationGlobalUpgrade(&PoliceStation::SetGemsChanceAdditionalValue) {}

kelvo::MethodInfo GlobalIncomeMultiplierUpgrade::ConstructMethodInfo() {
    return kelvo::MethodOf<&GlobalIncomeMultiplierUpgrade::Construct>();
}

void GlobalIncomeMultiplierUpgrade::Apply() {
    if (_level)
        _level->SetIncomeGlobalUpgradeMultiplier(_value);
}

kelvo::MethodInfo UnlockBoosterHouseUpgrade::ConstructMethodInfo() {
    return kelvo::MethodOf<&UnlockBoosterHouseUpgrade::Construct>();
}

void UnlockBoosterHouseUpgrade::Construct(Level* level, IPopupFactory* popupFactory,
                                          CameraController* cameraController) {
    _level = level;
    _popupFactory = popupFactory;
    _cameraController = cameraController;
}

// Runs for a fresh purchase and for one restored on load alike, closing popups and moving the
// camera both times.
void UnlockBoosterHouseUpgrade::Apply() {
    if (!_level)
        return;
    // There is no stop at the first match: if two houses share the booster, both are unlocked and
    // the camera is sent to the first, then to the second.
    for (const engine::Ref<BoosterHouse>& ref : _level->BoosterHouses) {
        BoosterHouse* house = ref.Get();
        if (!house || house->Booster != _booster)
            continue;
        house->Unlock();
        if (_popupFactory)
            _popupFactory->CloseAllPopups();
        if (_cameraController)
            _cameraController->MoveToTarget(&house->GetTransform());
    }
}

}  // namespace game
