/*
 * Lets content files create Waypoint components under the class name "Waypoint".
 */
#include "game/city/waypoint_classes.h"

#include "engine/content/class_registry.h"
#include "game/city/waypoint.h"

namespace game {

void RegisterWaypointClasses(engine::ClassRegistry& registry) {
    registry.AddComponent<Waypoint>("Waypoint");
}

}  // namespace game
