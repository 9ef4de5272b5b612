/*
 * Hands one registry to seven subsystem functions in turn, holding no class names itself: a class
 * added to a subsystem goes in that subsystem's function, a new subsystem needs a call here.
 */
#include "game/game_classes.h"

#include "game/boot/boot_classes.h"
#include "game/city/city_classes.h"
#include "game/city/mission_classes.h"
#include "game/city/waypoint_classes.h"
#include "game/data/data_classes.h"
#include "game/economy/economy_classes.h"
#include "game/ui/ui_classes.h"

namespace game {

void RegisterGameClasses(engine::ClassRegistry& registry) {
    RegisterGameDataClasses(registry);
    RegisterWaypointClasses(registry);
    RegisterCityClasses(registry);
    RegisterEconomyClasses(registry);
    RegisterUiClasses(registry);
    RegisterMissionClasses(registry);
    RegisterBootClasses(registry);
}

}  // namespace game
