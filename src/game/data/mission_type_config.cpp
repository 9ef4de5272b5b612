/*
 * Finds a mission type's sprite by a linear search, where the first matching entry wins.
 */
#include "game/data/mission_type_config.h"

#include <string>

#include "engine/content/content_error.h"

namespace game {

engine::Sprite* MissionTypeConfig::GetSprite(MissionType missionType) const {
    for (const MissionTypeDependencies& entry : _dependenciesList) {
        if (entry.MissionType == missionType)
            return entry.Sprite;
    }
    // There is no fallback picture: even None throws unless the table lists it.
    throw engine::ContentError("the mission type table " + Path() + " has no sprite for '" +
                               std::string(engine::EnumName(missionType)) + "'");
}

}  // namespace game
