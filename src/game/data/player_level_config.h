#pragma once

#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields.h"

namespace game {

// One player level of the table.
struct PlayerLevelConfig {
    // Total experience at which the player leaves this level; counted from the start of the
    // game, not from the level before.
    int RequiredExp = 0;
    // Gems added to the unclaimed level-up reward on leaving this level.
    int Reward = 0;
    // Gems paid to send a car to an extra mission while at this level.
    int ExtraMissionGemCost = 0;
    // Gems paid for the car speed button while at this level.
    int CarSpeedButtonGemCost = 0;

    static void DeclareFields(auto& f) {
        f.Add("RequiredExp", &PlayerLevelConfig::RequiredExp, engine::NonNegative)
            .Add("Reward", &PlayerLevelConfig::Reward, engine::NonNegative)
            .Add("ExtraMissionGemCost", &PlayerLevelConfig::ExtraMissionGemCost,
                 engine::NonNegative)
            .Add("CarSpeedButtonGemCost", &PlayerLevelConfig::CarSpeedButtonGemCost,
                 engine::NonNegative);
    }
};

// The player level table: entry i belongs to player level i + 1, and its length is the
// highest level the player can leave.
class PlayerLevelConfigData : public engine::Asset {
public:
    std::vector<PlayerLevelConfig> PlayerLevelConfigs;

    static void DeclareFields(auto& f) {
        f.Add("PlayerLevelConfigs", &PlayerLevelConfigData::PlayerLevelConfigs);
    }
};

}  // namespace game
