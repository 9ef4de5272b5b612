#pragma once

#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields.h"
#include "engine/ui/sprite.h"
#include "game/data/criminal_data.h"
#include "game/numbers/big_amount.h"

namespace game {

// A stage of a game event: a decision or a result. Only its kinds are made from content.
class GameEventStageData : public engine::Asset {
protected:
    GameEventStageData() = default;
};

// One answer of a decision stage.
struct DecisionBlock {
    // The answer's button text.
    std::string Text;
    // Where the answer leads; null ends the event.
    GameEventStageData* StageData = nullptr;

    static void DeclareFields(auto& f) {
        f.Add("Text", &DecisionBlock::Text).Add("StageData", &DecisionBlock::StageData);
    }
};

// A question with one button per answer, in button order.
class DecisionStageData : public GameEventStageData {
public:
    engine::Sprite* Portrait = nullptr;
    std::string Description;
    std::vector<DecisionBlock> DecisionBlocks;

    static void DeclareFields(auto& f) {
        f.Add("Portrait", &DecisionStageData::Portrait)
            .Add("Description", &DecisionStageData::Description)
            .Add("DecisionBlocks", &DecisionStageData::DecisionBlocks);
    }
};

// The outcome that ends an event.
class ResultStageData : public GameEventStageData {
public:
    engine::Sprite* Portrait = nullptr;
    std::string Description;
    // Added to the player's money and evidence; either may be negative.
    BigAmount MoneyImpact;
    int EvidenceImpact = 0;
    // The event counts as done and the city's chain of events moves on.
    bool IsCompleted = false;
    // A good outcome: picks the sound and is reported to analytics.
    bool IsSuccess = false;

    static void DeclareFields(auto& f) {
        f.Add("Portrait", &ResultStageData::Portrait)
            .Add("Description", &ResultStageData::Description)
            .Add("MoneyImpact", &ResultStageData::MoneyImpact)
            .Add("EvidenceImpact", &ResultStageData::EvidenceImpact)
            .Add("IsCompleted", &ResultStageData::IsCompleted)
            .Add("IsSuccess", &ResultStageData::IsSuccess);
    }
};

// A short story about one criminal, identified in stored keys by its asset name.
class GameEventData : public engine::Asset {
public:
    DecisionStageData* InitialStageData = nullptr;
    // Whose photo the marker and the HUD button show; the event runs only while this criminal
    // is unlocked.
    CriminalData* AttachedCriminalData = nullptr;
    // Becomes current once this event is completed; null ends the chain.
    GameEventData* NextGameEventData = nullptr;

    static void DeclareFields(auto& f) {
        f.Add("InitialStageData", &GameEventData::InitialStageData)
            .Add("AttachedCriminalData", &GameEventData::AttachedCriminalData)
            .Add("NextGameEventData", &GameEventData::NextGameEventData);
    }
};

}  // namespace game
