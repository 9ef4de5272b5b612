#pragma once

#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields.h"
#include "engine/ui/sprite.h"
#include "game/data/enumerations.h"

namespace game {

// The sprite shown for one mission type.
struct MissionTypeDependencies {
    game::MissionType MissionType = game::MissionType::None;
    engine::Sprite* Sprite = nullptr;

    static void DeclareFields(auto& f) {
        f.Add("MissionType", &MissionTypeDependencies::MissionType)
            .Add("Sprite", &MissionTypeDependencies::Sprite);
    }
};

// The mission type table that mission markers draw from.
class MissionTypeConfig : public engine::Asset {
public:
    // The sprite of the first record of `missionType`. A type without a record is a fault of
    // the table and throws engine::ContentError naming it.
    engine::Sprite* GetSprite(MissionType missionType) const;

    const std::vector<MissionTypeDependencies>& DependenciesList() const {
        return _dependenciesList;
    }

    static void DeclareFields(auto& f) {
        f.Add("_dependenciesList", &MissionTypeConfig::_dependenciesList);
    }

private:
    std::vector<MissionTypeDependencies> _dependenciesList;
};

}  // namespace game
