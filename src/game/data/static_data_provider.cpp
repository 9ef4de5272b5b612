/*
 * Loads materials, config tables and data lists through a resource provider, then checks two of
 * the tables before anything can use them. Both checks report through one helper that throws, so
 * the first fault found ends the constructor and no provider object comes to exist. The checks
 * need only the table itself, so they can also be run without a provider.
 */
#include "game/data/static_data_provider.h"

#include <stdexcept>
#include <string>

#include "engine/content/content_error.h"

namespace game {
namespace {

[[noreturn]] void Refuse(const engine::Asset& asset, std::string_view className,
                         const std::string& field, const std::string& what) {
    throw engine::ContentError("Resources/" + asset.Path() + ".json: class " +
                               std::string(className) + ", field " + field + ": " + what);
}

}  // namespace

StaticDataProvider::StaticDataProvider(kelvo::IResourceProvider* resourceProvider) {
    kelvo::IResourceProvider& resources =
        *kelvo::RequireDependency(resourceProvider, "StaticDataProvider", "IResourceProvider");
    _houseDefaultMaterial = resources.Load<engine::Material>(HouseDefaultMaterialPath);
    _houseRedMaterial = resources.Load<engine::Material>(HouseRedMaterialPath);
    _houseGreenMaterial = resources.Load<engine::Material>(HouseGreenMaterialPath);
    _housePurpleMaterial = resources.Load<engine::Material>(HousePurpleMaterialPath);
    _missionTypeConfig = resources.Load<game::MissionTypeConfig>(MissionTypeConfigPath);
    _playerLevelConfigData = resources.Load<game::PlayerLevelConfigData>(PlayerExpConfigPath);
    _criminalDataList = resources.LoadList<CriminalData>(CriminalDataPath);
    _gameEventDataList = resources.LoadList<GameEventData>(GameEventDataPath);
    _extraMissionDataList = resources.LoadList<ExtraMissionData>(ExtraMissionDataPath);

    // A table that was not found is null and skips its check, so only a loaded table can be
    // refused.
    if (_missionTypeConfig)
        CheckMissionTypeTable(*_missionTypeConfig);
    if (_playerLevelConfigData)
        CheckPlayerLevelTable(*_playerLevelConfigData);
}

void CheckPlayerLevelTable(const game::PlayerLevelConfigData& table) {
    constexpr std::string_view kClass = "PlayerLevelConfigData";
    const auto& levels = table.PlayerLevelConfigs;
    // The current level's entry is looked up by index, and progress divides by the distance
    // between two thresholds.
    if (levels.empty())
        Refuse(table, kClass, "PlayerLevelConfigs", "the table needs at least one level");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const PlayerLevelConfig& level = levels[i];
        const std::string at = "PlayerLevelConfigs[" + std::to_string(i) + "].";
        // Only the first threshold is compared with 0; the rising order checked below carries this
        // on to the rest.
        if (i == 0 && level.RequiredExp <= 0) {
            Refuse(table, kClass, at + "RequiredExp",
                   std::to_string(level.RequiredExp) + " is not above 0");
        }
        // Equal thresholds are refused too, since they would leave a distance of 0 to divide by:
        // with 100, 250, 250 the entry at index 2 fails.
        if (i > 0 && level.RequiredExp <= levels[i - 1].RequiredExp) {
            Refuse(table, kClass, at + "RequiredExp",
                   std::to_string(level.RequiredExp) + " is not above the level before (" +
                       std::to_string(levels[i - 1].RequiredExp) + ")");
        }
    }
}

void CheckMissionTypeTable(const game::MissionTypeConfig& table) {
    for (MissionType type : kSimpleMissionTypes) {
        const std::string name(engine::EnumName(type));
        const MissionTypeDependencies* found = nullptr;
        std::size_t index = 0;
        for (const MissionTypeDependencies& entry : table.DependenciesList()) {
            if (entry.MissionType == type) {
                // The first record of a type is the one checked; a later duplicate is not looked
                // at. The break skips the increment, so `index` stays at this record, and a
                // missing sprite in the third record is reported as _dependenciesList[2].Sprite.
                found = &entry;
                break;
            }
            ++index;
        }
        // Refuse does not return, so `found` is not null below.
        if (!found)
            Refuse(table, "MissionTypeConfig", "_dependenciesList", "no record for '" + name + "'");
        if (!found->Sprite) {
            Refuse(table, "MissionTypeConfig",
                   "_dependenciesList[" + std::to_string(index) + "].Sprite",
                   "'" + name + "' has no sprite");
        }
    }
}

}  // namespace game
