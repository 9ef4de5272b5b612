/*
 * Registers the game's data asset classes under the names content files use for them.
 */
#include "game/data/data_classes.h"

#include "engine/content/class_registry.h"
#include "game/data/criminal_data.h"
#include "game/data/extra_mission_data.h"
#include "game/data/game_event_data.h"
#include "game/data/mission_type_config.h"
#include "game/data/player_level_config.h"

namespace game {

void RegisterGameDataClasses(engine::ClassRegistry& registry) {
    registry.AddAsset<CriminalData>("CriminalData");
    registry.AddAsset<ExtraMissionData>("ExtraMissionData");
    registry.AddAsset<MissionTypeConfig>("MissionTypeConfig");
    registry.AddAsset<PlayerLevelConfigData>("PlayerLevelConfigData");
    registry.AddAsset<GameEventData>("GameEventData");
    // The two stage kinds are registered separately; their shared base GameEventStageData is left
    // out, as its protected constructor keeps it from being made by itself.
    registry.AddAsset<DecisionStageData>("DecisionStageData");
    registry.AddAsset<ResultStageData>("ResultStageData");
}

}  // namespace game
