#pragma once

#include <string_view>
#include <vector>

#include "engine/render/renderers.h"
#include "framework/container/reflection.h"
#include "framework/container/service.h"
#include "framework/services/resource_provider.h"
#include "game/data/criminal_data.h"
#include "game/data/extra_mission_data.h"
#include "game/data/game_event_data.h"
#include "game/data/mission_type_config.h"
#include "game/data/player_level_config.h"

namespace game {

// The game's read-only content, loaded once when the project's services are registered and
// never changed after. A single asset that is missing reads as null, and a folder without
// assets as an empty list; tables that are present but unusable are refused at once.
class StaticDataProvider : public kelvo::IService {
public:
    static constexpr std::string_view HouseDefaultMaterialPath = "Materials/HouseDefault";
    static constexpr std::string_view HouseRedMaterialPath = "Materials/HouseRed";
    static constexpr std::string_view HouseGreenMaterialPath = "Materials/HouseGreen";
    static constexpr std::string_view HousePurpleMaterialPath = "Materials/HousePurple";
    static constexpr std::string_view MissionTypeConfigPath = "ScriptableObjects/MissionTypeConfig";
    static constexpr std::string_view PlayerExpConfigPath = "ScriptableObjects/PlayerExpConfig";
    static constexpr std::string_view CriminalDataPath = "ScriptableObjects/CriminalsData";
    static constexpr std::string_view GameEventDataPath = "ScriptableObjects/GameEventData";
    static constexpr std::string_view ExtraMissionDataPath = "ScriptableObjects/ExtraMissionData";

    using Constructors = kelvo::Constructors<kelvo::Ctor<kelvo::IResourceProvider>>;

    // Loads everything, in the order of the members below. Throws engine::ContentError for a
    // file that cannot be read, for a player level table without levels or whose thresholds
    // do not rise, and for a mission type table without a sprite for each simple mission.
    explicit StaticDataProvider(kelvo::IResourceProvider* resourceProvider);

    void Remove() override {}

    // Idle houses, and a locked police station's look.
    engine::Material* HouseDefaultMaterial() const { return _houseDefaultMaterial; }
    // A house with a simple mission, a game event, an extra mission.
    engine::Material* HouseRedMaterial() const { return _houseRedMaterial; }
    engine::Material* HouseGreenMaterial() const { return _houseGreenMaterial; }
    engine::Material* HousePurpleMaterial() const { return _housePurpleMaterial; }
    game::MissionTypeConfig* MissionTypeConfig() const { return _missionTypeConfig; }
    game::PlayerLevelConfigData* PlayerLevelConfigData() const { return _playerLevelConfigData; }
    // In the order the resource loader gives; no code may depend on it.
    const std::vector<CriminalData*>& CriminalDataList() const { return _criminalDataList; }
    const std::vector<GameEventData*>& GameEventDataList() const { return _gameEventDataList; }
    const std::vector<ExtraMissionData*>& ExtraMissionDataList() const {
        return _extraMissionDataList;
    }

private:
    engine::Material* _houseDefaultMaterial = nullptr;
    engine::Material* _houseRedMaterial = nullptr;
    engine::Material* _houseGreenMaterial = nullptr;
    engine::Material* _housePurpleMaterial = nullptr;
    game::MissionTypeConfig* _missionTypeConfig = nullptr;
    game::PlayerLevelConfigData* _playerLevelConfigData = nullptr;
    std::vector<CriminalData*> _criminalDataList;
    std::vector<GameEventData*> _gameEventDataList;
    std::vector<ExtraMissionData*> _extraMissionDataList;
};

// The faults of a player level table that would break the level arithmetic: no levels, a
// first threshold that is not above zero, a threshold not above the one before, a negative
// reward or cost. Throws engine::ContentError naming the file and the field.
void CheckPlayerLevelTable(const game::PlayerLevelConfigData& table);

// A mission type table must give a sprite for each of the six simple mission types. Throws
// engine::ContentError naming the file, the field and the type.
void CheckMissionTypeTable(const game::MissionTypeConfig& table);

}  // namespace game
