/*
 * Runs three subsystem checks over the same roots and joins their messages in call order; messages
 * from one do not stop the next, and an empty result means none reported anything.
 */
#include "game/game_checks.h"

#include "game/boot/composition_checks.h"
#include "game/city/city_checks.h"
#include "game/city/waypoint_graph_check.h"

namespace game {

std::vector<std::string> CheckContentTree(const std::vector<engine::GameObject*>& roots) {
    std::vector<std::string> problems;
    auto add = [&problems](const std::vector<std::string>& more) {
        problems.insert(problems.end(), more.begin(), more.end());
    };
    add(CheckWaypointGraph(roots));
    add(CheckCity(roots));
    add(CheckComposition(roots));
    return problems;
}

}  // namespace game
