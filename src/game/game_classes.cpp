#include "game/game_classes.h"

#include "game/city/waypoint_classes.h"
#include "game/data/data_classes.h"

namespace game {

void RegisterGameClasses(engine::ClassRegistry& registry) {
    RegisterGameDataClasses(registry);
    RegisterWaypointClasses(registry);
}

}  // namespace game
