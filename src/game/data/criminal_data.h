#pragma once

#include <string>

#include "engine/content/asset.h"
#include "engine/content/fields.h"
#include "engine/ui/sprite.h"
#include "game/numbers/big_amount.h"

namespace game {

// A criminal the player can arrest with evidence. Stored keys name a criminal by its asset
// name, Asset::Name(), not by the `Name` shown to the player, which hides it here.
class CriminalData : public engine::Asset {
public:
    engine::Sprite* Photo = nullptr;
    std::string Name;
    // Evidence spent on the arrest; the arrest is offered once the player has this much.
    int RequiredEvidence = 0;
    // Money paid for the arrest.
    BigAmount MoneyReward;
    // Unlocked by this arrest; null ends the city's chain.
    CriminalData* NextCriminalData = nullptr;

    static void DeclareFields(auto& f) {
        f.Add("Photo", &CriminalData::Photo)
            .Add("Name", &CriminalData::Name)
            .Add("RequiredEvidence", &CriminalData::RequiredEvidence, engine::NonNegative)
            .Add("MoneyReward", &CriminalData::MoneyReward, engine::NonNegative)
            .Add("NextCriminalData", &CriminalData::NextCriminalData);
    }
};

}  // namespace game
