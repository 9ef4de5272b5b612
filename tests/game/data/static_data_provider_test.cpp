#include "game/data/static_data_provider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/engine_classes.h"
#include "engine/test_world.h"
#include "framework/framework_classes.h"
#include "game/data/data_classes.h"
#include "game/data/game_constants.h"

namespace game {
namespace {

using ::testing::HasSubstr;

// The classes the app reads content with.
engine::ClassRegistry& AppClasses() {
    static engine::ClassRegistry registry = [] {
        engine::ClassRegistry r;
        engine::RegisterEngineClasses(r);
        kelvo::RegisterFrameworkClasses(r);
        RegisterGameDataClasses(r);
        return r;
    }();
    return registry;
}

// A content folder made current for the resource provider while the fixture lives.
class ContentFolder {
public:
    explicit ContentFolder(const std::filesystem::path& root) : library(root, AppClasses()) {
        engine::ContentLibrary::SetCurrent(&library);
    }
    ~ContentFolder() { engine::ContentLibrary::SetCurrent(nullptr); }

    engine::ContentLibrary library;
    kelvo::ResourceProvider resources;
};

// Broken records are refused with the file and the field that is wrong.
struct BrokenCase {
    const char* folder;
    std::vector<const char*> message;
};

class BrokenStaticData : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenStaticData, IsRefusedNamingFileAndField) {
    engine::testing::TestWorld world;
    ContentFolder content(std::filesystem::path(SIREN_TEST_DATA_DIR) / "static_data" /
                          GetParam().folder);
    try {
        StaticDataProvider data(&content.resources);
        ADD_FAILURE() << "loaded";
    } catch (const engine::ContentError& e) {
        for (const char* part : GetParam().message)
            EXPECT_THAT(e.what(), HasSubstr(part));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenStaticData,
    ::testing::Values(
        BrokenCase{"criminal_evidence_text",
                   {"Resources/ScriptableObjects/CriminalsData/Broken.json:5: ",
                    "field RequiredEvidence: expected a whole number, found a text"}},
        BrokenCase{"criminal_reward_not_amount",
                   {"Resources/ScriptableObjects/CriminalsData/Broken.json:6: ",
                    "field MoneyReward: ", "12 coins"}},
        BrokenCase{"criminal_next_missing",
                   {"Resources/ScriptableObjects/CriminalsData/Broken.json:5: ",
                    "field NextCriminalData: ", "ScriptableObjects/CriminalsData/Nobody"}},
        BrokenCase{"client_name_number",
                   {"Resources/ScriptableObjects/ExtraMissionData/Broken.json:4: ",
                    "field ClientName: expected a text"}},
        BrokenCase{"level_table_falls",
                   {"Resources/ScriptableObjects/PlayerExpConfig.json: ",
                    "field PlayerLevelConfigs[2].RequiredExp: 200 is not above the level before "
                    "(250)"}},
        BrokenCase{"level_table_empty",
                   {"Resources/ScriptableObjects/PlayerExpConfig.json: ",
                    "field PlayerLevelConfigs: the table needs at least one level"}},
        BrokenCase{"level_reward_negative",
                   {"Resources/ScriptableObjects/PlayerExpConfig.json: ",
                    "field PlayerLevelConfigs[1].Reward: -5 is below 0"}},
        BrokenCase{"mission_type_missing",
                   {"Resources/ScriptableObjects/MissionTypeConfig.json: ",
                    "field _dependenciesList: no record for 'Bomb'"}},
        BrokenCase{"mission_type_unknown",
                   {"Resources/ScriptableObjects/MissionTypeConfig.json:5: ",
                    "field _dependenciesList[0].MissionType: unknown name 'Arson'"}},
        BrokenCase{"mission_sprite_null",
                   {"Resources/ScriptableObjects/MissionTypeConfig.json: ",
                    "field _dependenciesList[2].Sprite: 'Bomb' has no sprite"}}),
    [](const auto& info) { return std::string(info.param.folder); });

TEST(StaticDataProvider, MissingAssetsLoadAsEmpty) {
    engine::testing::TestWorld world;
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("siren-static-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Resources");
    {
        ContentFolder content(root);
        StaticDataProvider data(&content.resources);
        EXPECT_EQ(data.HouseDefaultMaterial(), nullptr);
        EXPECT_EQ(data.MissionTypeConfig(), nullptr);
        EXPECT_EQ(data.PlayerLevelConfigData(), nullptr);
        EXPECT_TRUE(data.CriminalDataList().empty());
        EXPECT_TRUE(data.GameEventDataList().empty());
        EXPECT_TRUE(data.ExtraMissionDataList().empty());
    }
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace game
