#include "game/data/save_format.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "game/data/criminal_data.h"
#include "game/data/static_data_provider.h"
#include "support/app_classes.h"
#include "support/temp_folder.h"

namespace game {
namespace {

using Flags = std::map<std::string, int>;

// The shipped criminals, whose chains run Pim, Rosa, Otto, Lydia, Silas (the first city) and
// Benny, Twyla, Hector, Mira, Caspian (the second), as the players' saves know them.
class SaveFormatFixture : public ::testing::Test {
protected:
    SaveFormatFixture() {
        for (CriminalData* c : library.LoadAll<CriminalData>(StaticDataProvider::CriminalDataPath))
            criminals.push_back(c);
    }

    // A save as version 1 left it (no version key), with some money beside the flags, opened
    // again with this build's format.
    Flags Upgrade(const Flags& saved) {
        std::filesystem::remove(file);
        {
            auto old = engine::KeyValueStore::Open(file);
            engine::KeyValueStore::Transaction transaction(*old);
            old->SetString("Money", "1.5E+06");
            for (const auto& [key, value] : saved)
                old->SetInt(key, value);
        }
        return Reopen();
    }
    // What the file holds once opened with the format; the flags of the criminals only.
    Flags Reopen() {
        const engine::SaveFormat format = SaveFormatWith([this] {
            ++criminalReads;
            return criminals;
        });
        auto store = engine::KeyValueStore::Open(file, format);
        version = store->GetInt("SaveFormatVersion");
        money = store->GetString("Money");
        Flags flags;
        for (const std::string& key : store->Keys())
            if (key.find("Criminal") != std::string::npos)
                flags[key] = store->GetInt(key);
        return flags;
    }

    engine::ContentLibrary library{SIREN_ASSETS_DIR, siren::testing::AppClasses()};
    std::vector<const CriminalData*> criminals;
    siren::testing::TempFolder folder{"siren-save-format"};
    std::filesystem::path file = folder / "progress.db";
    int criminalReads = 0;
    int version = 0;
    std::string money;
};

// Each city the save has criminal flags of gets the unlocked set of its chain: the first, the
// arrested ones and the one each arrest leads to. Arrests stay; nothing else is touched.
TEST_F(SaveFormatFixture, VersionTwoUnlocksEachCitysCriminalsByTheirChain) {
    struct Case {
        const char* name;
        Flags saved;
        Flags upgraded;
    };
    const Case cases[] = {
        {"the first city started in the middle of its chain",
         {{"1CriminalUnlocked_LydiaCorvane", 1}},
         {{"1CriminalUnlocked_PimTallow", 1}}},
        {"an arrest made out of order is kept, and what it unlocked",
         {{"1CriminalUnlocked_LydiaCorvane", 1},
          {"1CriminalArrested_LydiaCorvane", 1},
          {"1CriminalUnlocked_SilasMordecant", 1}},
         {{"1CriminalUnlocked_PimTallow", 1},
          {"1CriminalUnlocked_LydiaCorvane", 1},
          {"1CriminalArrested_LydiaCorvane", 1},
          {"1CriminalUnlocked_SilasMordecant", 1}}},
        {"arrests along the chain unlock the next",
         {{"1CriminalUnlocked_LydiaCorvane", 1},
          {"1CriminalUnlocked_PimTallow", 1},
          {"1CriminalArrested_PimTallow", 1},
          {"1CriminalArrested_RosaBrindlewick", 1}},
         {{"1CriminalUnlocked_PimTallow", 1},
          {"1CriminalArrested_PimTallow", 1},
          {"1CriminalUnlocked_RosaBrindlewick", 1},
          {"1CriminalArrested_RosaBrindlewick", 1},
          {"1CriminalUnlocked_OttoVexley", 1}}},
        {"every city the save has played, each by its own chain",
         {{"1CriminalUnlocked_LydiaCorvane", 1},
          {"2CriminalUnlocked_BennySkarbo", 1},
          {"2CriminalArrested_BennySkarbo", 1},
          {"3CriminalUnlocked_LydiaCorvane", 1}},
         {{"1CriminalUnlocked_PimTallow", 1},
          {"2CriminalUnlocked_BennySkarbo", 1},
          {"2CriminalArrested_BennySkarbo", 1},
          {"2CriminalUnlocked_TwylaRenfrask", 1},
          {"3CriminalUnlocked_PimTallow", 1}}},
        {"a city without criminal flags gets none",
         {{"2CriminalUnlocked_BennySkarbo", 1}},
         {{"2CriminalUnlocked_BennySkarbo", 1}}},
        {"keys of no city and criminals the content lacks are left alone",
         {{"CriminalUnlocked_LydiaCorvane", 1},
          {"01CriminalUnlocked_LydiaCorvane", 1},
          {"1CriminalUnlocked_Nobody", 1}},
         {{"CriminalUnlocked_LydiaCorvane", 1},
          {"01CriminalUnlocked_LydiaCorvane", 1},
          {"1CriminalUnlocked_Nobody", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Upgrade(c.saved), c.upgraded);
        EXPECT_EQ(version, 2);
        EXPECT_EQ(money, "1.5E+06");
        // On disk, in the commit that carries the version: a second opening changes nothing.
        EXPECT_EQ(Reopen(), c.upgraded);
    }
}

// The step runs on saves of version 1 only, and reads the content only for one.
TEST_F(SaveFormatFixture, ANewOrCurrentSaveIsLeftAsItIs) {
    EXPECT_TRUE(Reopen().empty()) << "a new save";
    EXPECT_EQ(version, 2);
    {
        auto store = engine::KeyValueStore::Open(
            file, SaveFormatWith([] { return std::vector<const CriminalData*>{}; }));
        store->SetInt("1CriminalUnlocked_LydiaCorvane", 1);
    }
    EXPECT_EQ(Reopen(), (Flags{{"1CriminalUnlocked_LydiaCorvane", 1}}));
    EXPECT_EQ(criminalReads, 0);
}

}  // namespace
}  // namespace game
