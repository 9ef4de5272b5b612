/*
 * Ties five component types to the string names the class registry holds them under. Each string
 * stands apart from the C++ identifier, so renaming a class leaves its registered name as it was
 * until the string is changed too.
 */
#include "game/city/city_classes.h"

#include "engine/content/class_registry.h"
#include "game/city/camera_controller.h"
#include "game/city/district.h"
#include "game/city/level.h"
#include "game/city/move_by_waypoints.h"
#include "game/city/mission_point.h"
#include "game/city/police_station.h"
#include "game/city/waypoint.h"
#include "game/economy/booster_house.h"
#include "game/economy/global_upgrade.h"

namespace game {

void RegisterCityClasses(engine::ClassRegistry& registry) {
    registry.AddComponent<Level>("Level");
    registry.AddComponent<District>("District");
    registry.AddComponent<PoliceStation>("PoliceStation");
    registry.AddComponent<MoveByWaypoints>("MoveByWaypoints");
    registry.AddComponent<CameraController>("CameraController");
}

}  // namespace game
