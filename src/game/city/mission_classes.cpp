/*
 * Binds the class names used in content files to the C++ types of missions, pickups and gameplay
 * states.
 */
#include "game/city/mission_classes.h"

#include "engine/content/class_registry.h"
#include "game/city/gameplay_states.h"
#include "game/city/mission_point.h"
#include "game/city/move_by_waypoints.h"
#include "game/city/police_car.h"
#include "game/city/waypoint.h"
#include "game/data/criminal_data.h"
#include "game/data/game_event_data.h"
#include "game/economy/collectable_income.h"
#include "game/economy/pickups.h"

namespace game {

// Scene objects' parts are registered as components, the gameplay states as assets. The string is
// the key that content uses, so a C++ class can be renamed as long as its string stays the same.
void RegisterMissionClasses(engine::ClassRegistry& registry) {
    registry.AddComponent<House>("House");
    registry.AddComponent<MissionPoint>("MissionPoint");
    registry.AddComponent<PoliceCar>("PoliceCar");
    registry.AddAsset<InitializeGameplayState>("InitializeGameplayState");
    registry.AddAsset<CityPatrollingState>("CityPatrollingState");
    registry.AddAsset<OpenPoliceStationState>("OpenPoliceStationState");
    registry.AddComponent<Tips>("Tips");
    registry.AddComponent<Gems>("Gems");
    registry.AddComponent<CollectableIncome>("CollectableIncome");
    registry.AddComponent<IncomeMarker>("IncomeMarker");
}

}  // namespace game
