/*
 * Registers the economy's content classes under their names, boosters and global upgrades as
 * assets and the booster house as a component.
 */
#include "game/economy/economy_classes.h"

#include "engine/content/class_registry.h"
#include "game/city/level.h"
#include "game/city/district.h"
#include "game/city/waypoint.h"
#include "game/city/police_station.h"
#include "game/economy/booster.h"
#include "game/city/mission_point.h"
#include "game/economy/booster_house.h"
#include "game/economy/global_upgrade.h"

namespace game {

void RegisterEconomyClasses(engine::ClassRegistry& registry) {
    registry.AddAsset<AutoCollectTipsBooster>("AutoCollectTipsBooster");
    registry.AddAsset<CarsSpeedBooster>("CarsSpeedBooster");
    registry.AddAsset<IncomeBooster>("IncomeBooster");
    registry.AddAsset<SuccessChanceBooster>("SuccessChanceBooster");
    registry.AddComponent<BoosterHouse>("BoosterHouse");

    // Only the concrete upgrades are listed. `GlobalUpgrade` leaves `Apply` pure and
    // `PoliceStationGlobalUpgrade` has a protected constructor that needs a setter, so neither can
    // be created by itself. Each name is spelled exactly like its class, and the two must be kept
    // in step when a class is renamed here.
    registry.AddAsset<CarsSpeedUpgrade>("CarsSpeedUpgrade");
    registry.AddAsset<GemsChanceUpgrade>("GemsChanceUpgrade");
    registry.AddAsset<GlobalIncomeMultiplierUpgrade>("GlobalIncomeMultiplierUpgrade");
    registry.AddAsset<MissionExecutionUpgrade>("MissionExecutionUpgrade");
    registry.AddAsset<PoliceStationIncomeMultiplierUpgrade>("PoliceStationIncomeMultiplierUpgrade");
    registry.AddAsset<SuccessChanceUpgrade>("SuccessChanceUpgrade");
    registry.AddAsset<TipsChanceUpgrade>("TipsChanceUpgrade");
    registry.AddAsset<UnlockBoosterHouseUpgrade>("UnlockBoosterHouseUpgrade");
}

}  // namespace game
