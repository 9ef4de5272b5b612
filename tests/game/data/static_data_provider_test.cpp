/*
 * Checks the static data that StaticDataProvider loads in three settings: the real assets, small
 * broken content folders, and a folder whose Resources directory is empty. In each, a
 * ContentFolder makes a content library current and owns the resource provider that the data
 * provider loads through, so it is built first and outlives the data provider. The shipped-data
 * tests go beyond loading to rules of the content itself, such as prices that do not fall,
 * criminal chains without cycles and sprites the renderer can draw. The broken folders pin the
 * error text down to file and field, while a missing asset gives null or an empty list.
 */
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
#include "framework/container/dependency_container.h"
#include "framework/framework_classes.h"
#include "game/data/data_classes.h"
#include "game/data/game_constants.h"
#include "support/app_classes.h"
#include "support/temp_folder.h"

namespace game {
namespace {

using ::testing::HasSubstr;

// A content folder made current for the resource provider while the fixture lives.
class ContentFolder {
public:
    // The library member is fully built before its address is published as the current one. That
    // address belongs to this very object, so a ContentFolder has to stay in place while it is in
    // use.
    explicit ContentFolder(const std::filesystem::path& root)
        : library(root, siren::testing::AppClasses()) {
        engine::ContentLibrary::SetCurrent(&library);
    }
    // Clears the current library instead of restoring an earlier one, so nesting two of these
    // would leave none current once the inner one ends.
    ~ContentFolder() { engine::ContentLibrary::SetCurrent(nullptr); }

    // Declared ahead of resources, so it is built first and destroyed last.
    engine::ContentLibrary library;
    kelvo::ResourceProvider resources;
};

class ShippedStaticData : public ::testing::Test {
protected:
    // The SVG behind a sprite, which must exist and be drawn with paths alone: the renderer
    // draws no SVG text.
    void ExpectDrawable(const engine::Sprite* sprite, const std::string& what) {
        // A fatal assertion in a helper returns from the helper only. It guards the dereferences
        // below, and the calling test carries on with its next sprite.
        ASSERT_NE(sprite, nullptr) << what;
        const std::filesystem::path file = content.library.ContentFile(sprite->File);
        // A file that cannot be opened leaves the text empty, so the search for a path element
        // below is also what proves that the file exists.
        std::ifstream in(file);
        std::stringstream svg;
        svg << in.rdbuf();
        EXPECT_THAT(svg.str(), HasSubstr("<path")) << what << ": " << file;
        EXPECT_THAT(svg.str(), ::testing::Not(HasSubstr("<text"))) << what << ": " << file;
        EXPECT_TRUE(sprite->Size.x > 0 && sprite->Size.y > 0) << what;
    }

    // Member order matters: the world comes up before the content, and the content before the
    // provider that keeps a pointer to its resources. Destruction runs the other way round.
    engine::testing::TestWorld world;
    ContentFolder content{SIREN_ASSETS_DIR};
    StaticDataProvider data{&content.resources};
};

TEST_F(ShippedStaticData, LoadsEveryMaterialAndTable) {
    for (engine::Material* material : {data.HouseDefaultMaterial(), data.HouseRedMaterial(),
                                       data.HouseGreenMaterial(), data.HousePurpleMaterial()}) {
        EXPECT_NE(material, nullptr);
    }
    // The booster houses load theirs by path themselves.
    EXPECT_NE(content.resources.Load<engine::Material>("Materials/BoosterHouseDefault"), nullptr);
    // A house's state must show at a glance: no two looks alike.
    std::set<std::tuple<float, float, float>> colours;
    // Colours are compared exactly and without alpha, so two materials that differ in transparency
    // alone count as alike and leave fewer than four entries in the set.
    for (engine::Material* m : {data.HouseDefaultMaterial(), data.HouseRedMaterial(),
                                data.HouseGreenMaterial(), data.HousePurpleMaterial()}) {
        colours.insert({m->Color.r, m->Color.g, m->Color.b});
    }
    EXPECT_EQ(colours.size(), 4u);

    ASSERT_NE(data.MissionTypeConfig(), nullptr);
    ASSERT_NE(data.PlayerLevelConfigData(), nullptr);
    EXPECT_FALSE(data.CriminalDataList().empty());
    EXPECT_FALSE(data.ExtraMissionDataList().empty());
    // Loading again gives the same shared objects.
    StaticDataProvider again(&content.resources);
    // These compare pointers, not contents: a second provider has to hand out the very same
    // objects, and its criminal list has to hold them in the same order.
    EXPECT_EQ(again.MissionTypeConfig(), data.MissionTypeConfig());
    EXPECT_EQ(again.CriminalDataList(), data.CriminalDataList());
}

TEST_F(ShippedStaticData, TheContainerBuildsItFromTheResourceProvider) {
    kelvo::DependencyContainer container;
    container.RegisterSingle<kelvo::IResourceProvider>(&content.resources);
    container.RegisterSingle<StaticDataProvider, StaticDataProvider>();
    const StaticDataProvider* made = container.Single<StaticDataProvider>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->PlayerLevelConfigData(), data.PlayerLevelConfigData());
    // Registered before the resource provider, it would have nothing to load from.
    kelvo::DependencyContainer early;
    // The throw is expected from the registration itself, not from a later Single call. The extra
    // parentheses keep the comma between the template arguments from splitting the macro's
    // arguments.
    EXPECT_THROW((early.RegisterSingle<StaticDataProvider, StaticDataProvider>()),
                 std::logic_error);
}

TEST_F(ShippedStaticData, EverySimpleMissionTypeHasItsOwnSprite) {
    std::set<const engine::Sprite*> seen;
    for (MissionType type : kSimpleMissionTypes) {
        const engine::Sprite* sprite = data.MissionTypeConfig()->GetSprite(type);
        ExpectDrawable(sprite, std::string(engine::EnumName(type)));
        // Sprites are told apart by pointer, so insert reports false as soon as a second type
        // returns an object already seen.
        EXPECT_TRUE(seen.insert(sprite).second) << engine::EnumName(type) << " shares a sprite";
    }
    // Extra missions have no type sprite; asking is a fault that says what is missing.
    try {
        // The failure on the next line is reached only if nothing is thrown. An exception of
        // another type is not caught here and fails the test by itself.
        data.MissionTypeConfig()->GetSprite(MissionType::None);
        ADD_FAILURE() << "None has no sprite";
    } catch (const engine::ContentError& e) {
        EXPECT_THAT(e.what(), HasSubstr("ScriptableObjects/MissionTypeConfig"));
        EXPECT_THAT(e.what(), HasSubstr("'None'"));
    }
}

TEST_F(ShippedStaticData, PlayerLevelTableRisesForAtLeastThirtyLevels) {
    const auto& levels = data.PlayerLevelConfigData()->PlayerLevelConfigs;
    // Fatal because the loop relies on it: with an empty table, levels.size() - 1 would wrap
    // round, and the checks inside would pass without running.
    ASSERT_GE(levels.size(), 30u);
    int before = 0, stepBefore = 0, extraBefore = 0, speedBefore = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        const PlayerLevelConfig& level = levels[i];
        // RequiredExp is a running total, so the cost of a level is its difference from the one
        // before. Totals of 100, 250 and 450 give steps of 100, 150 and 200, which rise as
        // required; 100, 250 and 350 would fail at the third, as 100 is below 150.
        const int step = level.RequiredExp - before;
        EXPECT_GT(step, 0);
        // Experience comes in whole station upgrades, and no level is quicker than the last.
        EXPECT_EQ(level.RequiredExp % GameConstants::PoliceStationUpgradePlayerExp, 0);
        EXPECT_GE(step, stepBefore);
        EXPECT_GT(level.Reward, 0);
        EXPECT_GT(level.ExtraMissionGemCost, 0);
        EXPECT_GT(level.CarSpeedButtonGemCost, 0);
        EXPECT_GE(level.ExtraMissionGemCost, extraBefore);
        EXPECT_GE(level.CarSpeedButtonGemCost, speedBefore);
        // A level-up pays for at least one of what the gems buy at the new level.
        const PlayerLevelConfig& next = levels[std::min(i + 1, levels.size() - 1)];
        // The reward has to cover both prices together: with costs of 3 and 4 at the next level it
        // must be at least 7. The last level has no successor, so the index is capped and it is
        // measured against its own prices.
        EXPECT_GE(level.Reward, next.ExtraMissionGemCost + next.CarSpeedButtonGemCost);
        before = level.RequiredExp;
        stepBefore = step;
        extraBefore = level.ExtraMissionGemCost;
        speedBefore = level.CarSpeedButtonGemCost;
    }
}

// Treats the list as a graph whose edges are NextCriminalData. A first pass collects the targets,
// criminals that are nobody's target become the heads, and a walk from each head has to cover the
// whole list.
TEST_F(ShippedStaticData, CriminalsFormOneCompleteChainPerCity) {
    const std::vector<CriminalData*>& criminals = data.CriminalDataList();
    std::set<const CriminalData*> listed(criminals.begin(), criminals.end()), unlockedByArrest;
    // Filled through Asset::Name(), which is qualified because CriminalData has a Name field of
    // its own that hides it.
    std::set<std::string> assetNames;
    for (const CriminalData* c : criminals) {
        // Stored keys name criminals by asset name, so two of one name would share progress.
        EXPECT_TRUE(assetNames.insert(c->Asset::Name()).second) << c->Path();
        if (c->NextCriminalData) {
            EXPECT_TRUE(listed.count(c->NextCriminalData)) << c->Path() << " leads off the list";
            EXPECT_TRUE(unlockedByArrest.insert(c->NextCriminalData).second)
                << c->NextCriminalData->Path() << " follows two criminals";
        }
    }
    std::vector<const CriminalData*> heads;
    for (const CriminalData* c : criminals) {
        // Nobody's arrest leads here, so a chain starts with this criminal. A closed ring has no
        // such member and yields no head; it shows up in the final comparison instead, as
        // criminals never reached.
        if (!unlockedByArrest.count(c))
            heads.push_back(c);
    }
    ASSERT_EQ(heads.size(), 2u) << "one chain per city";

    std::set<const CriminalData*> reached;
    for (const CriminalData* head : heads) {
        SCOPED_TRACE("chain from " + head->Path());
        int length = 0, evidenceBefore = 0;
        // Starting from zero with a strict comparison also makes the first criminal of a chain ask
        // for some evidence and pay something.
        BigAmount rewardBefore = BigAmount::Zero();
        for (const CriminalData* c = head; c; c = c->NextCriminalData) {
            // Has to be fatal, since a chain that loops back would otherwise never end. The set is
            // shared by both walks, so a second chain that runs into the first stops here too.
            ASSERT_TRUE(reached.insert(c).second) << c->Path() << " is met twice: a cycle";
            ++length;
            EXPECT_FALSE(c->Name.empty()) << c->Path();
            ExpectDrawable(c->Photo, c->Path());
            // Each arrest asks for more evidence and pays more than the one before.
            EXPECT_GT(c->RequiredEvidence, evidenceBefore) << c->Path();
            EXPECT_GT(c->MoneyReward, rewardBefore) << c->Path();
            evidenceBefore = c->RequiredEvidence;
            rewardBefore = c->MoneyReward;
        }
        EXPECT_GE(length, 4);
    }
    // Catches both kinds of stray: a listed criminal that no chain reaches, and a chain member
    // missing from the list.
    EXPECT_EQ(reached, listed);
}

TEST_F(ShippedStaticData, ExtraMissionClientsAreComplete) {
    const std::vector<ExtraMissionData*>& clients = data.ExtraMissionDataList();
    // Keeps a short or empty list from passing just because the loop has little to check.
    ASSERT_GE(clients.size(), 5u);
    std::set<std::string> names;
    for (const ExtraMissionData* client : clients) {
        SCOPED_TRACE(client->Path());
        EXPECT_TRUE(names.insert(client->ClientName).second) << "two clients of one name";
        EXPECT_FALSE(client->ClientName.empty());
        EXPECT_FALSE(client->Description.empty());
        ExpectDrawable(client->Photo, client->Path());
    }
}

// Broken records are refused with the file and the field that is wrong.
struct BrokenCase {
    // Names the directory under static_data and also serves as the test's name suffix, so it must
    // be unique and made of letters, digits and underscores.
    const char* folder;
    // Each part is searched for separately, so text between the parts may vary and their order is
    // not checked.
    std::vector<const char*> message;
};

class BrokenStaticData : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenStaticData, IsRefusedNamingFileAndField) {
    engine::testing::TestWorld world;
    ContentFolder content(std::filesystem::path(SIREN_TEST_DATA_DIR) / "static_data" /
                          GetParam().folder);
    try {
        // Loading happens in the constructor, so the error has to come from this line, without any
        // getter being called.
        StaticDataProvider data(&content.resources);
        ADD_FAILURE() << "loaded";
    } catch (const engine::ContentError& e) {
        for (const char* part : GetParam().message)
            EXPECT_THAT(e.what(), HasSubstr(part));
    }
}

// A number after the file name is a line of that JSON file, so edits that shift its lines need the
// expected text changed as well. Indices in field names count from zero: PlayerLevelConfigs[2] is
// the third level, refused because its 200 comes after 250.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenStaticData,
    ::testing::Values(
        BrokenCase{"criminal_evidence_text",
                   {"Resources/ScriptableObjects/CriminalsData/Broken.json:5: ",
                    "field RequiredEvidence: expected a whole number, found a text"}},
        BrokenCase{"criminal_reward_not_amount",
                   {"Resources/ScriptableObjects/CriminalsData/Broken.json:6: ",
                    "field MoneyReward: ", "12 coins"}},
        // NaN and Infinity are saved texts, never rewards: NaN money would stay NaN.
        BrokenCase{
            "criminal_reward_nan",
            {"Resources/ScriptableObjects/CriminalsData/Broken.json:6: ",
             "field MoneyReward: 'NaN' is not an amount content may give: it must be finite"}},
        BrokenCase{"criminal_reward_infinity",
                   {"Resources/ScriptableObjects/CriminalsData/Broken.json:6: ",
                    "field MoneyReward: 'Infinity' is not an amount content may give"}},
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
                   {"Resources/ScriptableObjects/PlayerExpConfig.json:6: ",
                    "field PlayerLevelConfigs[1].Reward: -5 is out of range: it must be at least "
                    "0"}},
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
    const siren::testing::TempFolder root("siren-static");
    std::filesystem::create_directories(root / "Resources");
    {
        ContentFolder content(root.Path());
        // Unlike a broken record, an absent one must not throw here: single assets come back as
        // null and lists as empty, so callers have to expect both.
        StaticDataProvider data(&content.resources);
        EXPECT_EQ(data.HouseDefaultMaterial(), nullptr);
        EXPECT_EQ(data.MissionTypeConfig(), nullptr);
        EXPECT_EQ(data.PlayerLevelConfigData(), nullptr);
        EXPECT_TRUE(data.CriminalDataList().empty());
        EXPECT_TRUE(data.GameEventDataList().empty());
        EXPECT_TRUE(data.ExtraMissionDataList().empty());
    }
}

}  // namespace
}  // namespace game
