/*
 * Checks how ProgressService reads, changes, stores and announces a player's progress. Each case
 * puts values into a key-value store or calls the service's writers, then compares the getters,
 * the raw keys in the store and the events raised. The fixture owns the store apart from the
 * service, so building a second service on the same store plays the part of starting the game
 * again. Static data comes from a small content library that has to be current before anything is
 * loaded through it. Log captures stand beside the cases for bad saved values, which must be
 * reported as well as survived.
 */
#include "game/data/progress_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/engine_classes.h"
#include "engine/test_world.h"
#include "framework/container/dependency_container.h"
#include "framework/framework_classes.h"
#include "framework/services/resource_provider.h"
#include "game/data/data_classes.h"
#include "game/data/extra_mission_data.h"
#include "support/app_classes.h"
#include "support/temp_folder.h"

namespace game {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Static data with a two-level table (100 and 250 experience, rewards 5 and 7), a criminal,
// a game event, and an asset standing in for a global upgrade.
class Progress : public ::testing::Test {
protected:
    // Builds a service on the fixture's store and drops the one before it, so a second call acts
    // as a restart that keeps the save. References from an earlier call dangle after it, and
    // listeners have to be added again because they were hooked to the old object. The new service
    // is constructed before the old one is destroyed.
    ProgressService& Start() {
        progress = std::make_unique<ProgressService>(&data, *store);
        return *progress;
    }

    // Every event of the service, into the journal, with the level it saw.
    void Listen(ProgressService& p) {
        // Makes one listener per event name. The level is read when the event is raised, not when
        // the listener is added, so an entry such as "reward@1" followed by "level@2" shows on
        // which side of the level change each event came. The listeners hold p by reference and
        // must not outlive it.
        auto note = [this, &p](const char* what) {
            return [this, &p, what] {
                journal.push_back(std::string(what) + "@" + std::to_string(p.PlayerLevel()));
            };
        };
        p.OnMoneyChanged.Add(note("money"));
        p.OnEvidenceChanged.Add(note("evidence"));
        p.OnGemsChanged.Add(note("gems"));
        p.OnPlayerExpChanged.Add(note("exp"));
        p.OnPlayerLevelChanged.Add(note("level"));
        p.OnPlayerLevelUpRewardChanged.Add(note("reward"));
        // The two events that carry an argument are noted by that argument, without the level.
        p.OnCriminalArrested.Add(
            [this](CriminalData* c) { journal.push_back("arrested " + c->Asset::Name()); });
        p.OnPoliceStationLevelChanged.Add([this](PoliceStationType t) {
            journal.push_back("station " + std::string(engine::EnumName(t)));
        });
    }

    // Loads by path on each call. A case below compares the pointer from an event with a new
    // call's result, so it counts on repeated loads giving the same object.
    CriminalData* Criminal() {
        return resources.Load<CriminalData>("ScriptableObjects/CriminalsData/Pickpocket");
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The service goes before the store and the static data it was given, and the
    // provider before the library.
    engine::testing::TestWorld world;
    engine::ContentLibrary library{std::filesystem::path(SIREN_TEST_DATA_DIR) / "progress",
                                   siren::testing::AppClasses()};
    // Current while the fixture lives, before the static data loads through it.
    struct Current {
        explicit Current(engine::ContentLibrary& library) {
            engine::ContentLibrary::SetCurrent(&library);
        }
        // Runs before the library is destroyed, since current is declared after it, so the global
        // pointer is cleared while its target still exists.
        ~Current() { engine::ContentLibrary::SetCurrent(nullptr); }
    } current{library};
    kelvo::ResourceProvider resources;
    StaticDataProvider data{&resources};
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
    std::unique_ptr<ProgressService> progress;
    std::vector<std::string> journal;
};

TEST_F(Progress, TheContainerMakesItOnTheAppsStoreWithTheStaticData) {
    store->SetInt(std::string(ProgressService::GemsKey), 12);
    // The store is current just around the registrations and is unset before the service is asked
    // for. Reading 12 gems below therefore shows that registering the service bound it to this
    // store. Unsetting it ahead of the first ASSERT also means a failed case cannot leave the
    // global pointing at a destroyed store.
    engine::KeyValueStore::SetCurrent(store.get());
    kelvo::DependencyContainer container;
    container.RegisterSingle<StaticDataProvider>(&data);
    container.RegisterSingle<ProgressService, ProgressService>();
    engine::KeyValueStore::SetCurrent(nullptr);
    ProgressService* p = container.Single<ProgressService>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Gems(), 12);
    // Compares addresses, not values: the config must be the very first entry of the fixture's own
    // table, which a copy or another table with equal numbers would not satisfy.
    EXPECT_EQ(&p->GetCurrentPlayerLevelConfig(),
              &data.PlayerLevelConfigData()->PlayerLevelConfigs.front())
        << "it has the level table";
}

TEST_F(Progress, AFreshStoreReadsAsTheStartOfTheGame) {
    ProgressService& p = Start();
    EXPECT_TRUE(p.ChangeMoneyAllowed);
    // Three times ten to the power of one: the starting money of 30 that later cases write as
    // BigAmount(30.0).
    EXPECT_EQ(p.Money(), BigAmount::FromParts(3, 1));
    EXPECT_EQ(p.Evidence(), 0);
    EXPECT_EQ(p.Gems(), 0);
    EXPECT_EQ(p.PlayerExp(), 0);
    EXPECT_EQ(p.PlayerLevel(), 1);
    EXPECT_EQ(p.LevelCount(), 1);
    EXPECT_EQ(p.PlayerLevelUpReward(), 0);
    for (const auto& [type, name] : engine::EnumNames<PoliceStationType>::entries) {
        // The second argument is not a fallback for a missing key: with 100 passed, an unset
        // station still reads 0.
        EXPECT_EQ(p.GetPoliceStationLevel(type, 100), 0) << name;
        EXPECT_EQ(p.GetPoliceStationStarsCount(type, 10), 0) << name;
    }
    for (int id = 0; id < 20; ++id)
        EXPECT_FALSE(p.GetDistrictUnlocked(id));
    EXPECT_FALSE(p.GetCriminalArrested(Criminal()));
    EXPECT_FALSE(p.GetCriminalUnlocked(Criminal()));
    EXPECT_EQ(p.GetCurrentGameEventName(), "");
    EXPECT_EQ(p.GetLevelGoalIndex(), 0);
    EXPECT_EQ(p.GetLevelGoalCurrentValue(), 0.0f);
    EXPECT_FALSE(p.GetCurrentLevelGoalCompleted());
    EXPECT_EQ(p.GetCurrentPlayerLevelConfig().RequiredExp, 100);
    EXPECT_FALSE(p.IsPlayerMaxLevel());
    // Reading writes nothing.
    EXPECT_FALSE(store->HasKey("Money"));
    EXPECT_FALSE(store->HasKey("Playerlevel"));
}

TEST_F(Progress, ReadsWhatIsStoredUnderItsExactKeys) {
    store->SetString("Money", "2.5e30");
    store->SetInt("Evidence", 7);
    store->SetInt("Gems", 11);
    store->SetInt("PlayerExp", 120);
    store->SetInt("Playerlevel", 2);
    store->SetInt("PlayerLevel", 9);  // not the key: the level's has a lower-case l
    store->SetInt("PlayerLevelUpReward", 5);
    // The level count is also the prefix of the city's keys. With 2 stored here the Swat station
    // reads 4 from the key starting with 2, not 8 from the one starting with 1.
    store->SetInt("LevelCount", 2);
    store->SetInt("2PoliceStationLevel_Swat", 4);
    store->SetInt("1PoliceStationLevel_Swat", 8);  // the other city's
    ProgressService& p = Start();
    // Added once the service is built, so the journal covers the getters and the repeated
    // InitializeData, not the construction.
    Listen(p);
    EXPECT_EQ(p.Money(), BigAmount::FromParts(2.5, 30));
    EXPECT_EQ(p.Evidence(), 7);
    EXPECT_EQ(p.Gems(), 11);
    EXPECT_EQ(p.PlayerExp(), 120);
    EXPECT_EQ(p.PlayerLevel(), 2);
    EXPECT_EQ(p.PlayerLevelUpReward(), 5);
    EXPECT_EQ(p.LevelCount(), 2);
    EXPECT_EQ(p.GetPoliceStationLevel(PoliceStationType::Swat, 100), 4);
    // Reading again raises nothing and leaves the money switch alone.
    p.ChangeMoneyAllowed = false;
    p.InitializeData();
    EXPECT_FALSE(p.ChangeMoneyAllowed);
    EXPECT_TRUE(journal.empty());
}

TEST_F(Progress, MoneyIsStoredAsItsTextAndReadBack) {
    struct Case {
        BigAmount amount;
        const char* text;
    };
    const Case cases[] = {
        {BigAmount(250.0), "250"},
        {BigAmount::Zero(), "0"},
        {BigAmount::FromParts(1.5, 25), "1.5E+25"},
        {BigAmount::FromParts(1.5, -9), "1.5E-9"},
        {BigAmount::FromParts(4.25, 5000), "4.25E+5000"},
        {BigAmount(123.456), "123.456"},
    };
    for (const Case& c : cases) {
        // Two services per amount: this one writes and is then replaced, and the next has nothing
        // but the stored text to read from. Equality there shows the text keeps the whole amount,
        // even 4.25E+5000, which is far beyond what a double can hold.
        Start().SetMoney(c.amount);
        EXPECT_EQ(store->GetString("Money"), c.text);
        EXPECT_EQ(Start().Money(), c.amount) << c.text;
    }
}

TEST_F(Progress, MoneyChangesAreDroppedWhileRefused) {
    ProgressService& p = Start();
    Listen(p);
    p.SetMoney(BigAmount(500.0));
    p.ChangeMoneyAllowed = false;
    p.SetMoney(BigAmount(900.0));
    EXPECT_EQ(p.Money(), BigAmount(500.0));
    EXPECT_EQ(store->GetString("Money"), "500");
    p.ChangeMoneyAllowed = true;
    p.SetMoney(BigAmount(40.0));
    EXPECT_EQ(p.Money(), BigAmount(40.0));
    // Three calls but two entries: the refused 900 left no trace, and allowing changes again does
    // not replay it, since the next amount is 40.
    EXPECT_THAT(journal, ElementsAre("money@1", "money@1"));
}

// A purchase goes ahead only while money changes are allowed and the money covers it; a
// refused one changes nothing and announces nothing, so the caller delivers nothing either.
TEST_F(Progress, SpendingIsRefusedWhileMoneyIsFrozenOrShort) {
    struct Case {
        const char* name;
        double money;
        bool allowed;
        double cost;
        bool spent;
        double after;
    };
    const Case cases[] = {
        {"covered", 500, true, 200, true, 300},
        {"exactly covered", 200, true, 200, true, 0},
        {"short", 100, true, 200, false, 100},
        {"frozen", 500, false, 200, false, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressService& p = Start();
        // The money goes in before the switch is set, or the frozen row would never get its 500.
        // The listener comes later still, so this write is not counted as an announcement.
        p.SetMoney(BigAmount(c.money));
        p.ChangeMoneyAllowed = c.allowed;
        int announced = 0;
        // The count is kept in the store and carries over from row to row, so it is compared with
        // its value at the start of the row. It rises by one in each of the first two rows and
        // stays put in the last two.
        const int purchases = p.PurchaseCount();
        p.OnMoneyChanged.Add([&] {
            ++announced;
            EXPECT_EQ(p.PurchaseCount(), purchases + 1) << "counted by the time it is announced";
        });
        // Asked before the purchase, which changes the answer: in the "exactly covered" row 200
        // covers 200, but the 0 left afterwards would not.
        EXPECT_EQ(p.CanSpendMoney(BigAmount(c.cost)), c.spent);
        EXPECT_EQ(p.TrySpendMoney(BigAmount(c.cost)), c.spent);
        EXPECT_EQ(p.Money(), BigAmount(c.after));
        EXPECT_EQ(announced, c.spent ? 1 : 0);
        EXPECT_EQ(p.PurchaseCount(), purchases + (c.spent ? 1 : 0));
        EXPECT_EQ(store->GetInt("1PurchaseCount"), p.PurchaseCount());
    }
}

// Each writer has stored its value by the time its event is raised.
TEST_F(Progress, WritersStoreBeforeTheyAnnounce) {
    ProgressService& p = Start();
    struct Case {
        const char* event;
        engine::Event<>& raised;
        std::function<void()> write;
        std::function<bool()> stored;
    };
    // The rows share one service, so their amounts must not disturb each other. The 40 experience
    // stays short of the 100 needed for level 2; a level-up there would raise the reward event and
    // leave 5 waiting before the reward row starts.
    const Case cases[] = {
        {"money", p.OnMoneyChanged, [&] { p.SetMoney(BigAmount(75.0)); },
         [&] { return store->GetString("Money") == "75" && p.Money() == BigAmount(75.0); }},
        {"evidence", p.OnEvidenceChanged, [&] { p.SetEvidence(3); },
         [&] { return store->GetInt("Evidence") == 3 && p.Evidence() == 3; }},
        {"gems", p.OnGemsChanged, [&] { p.SetGems(8); },
         [&] { return store->GetInt("Gems") == 8 && p.Gems() == 8; }},
        {"exp", p.OnPlayerExpChanged, [&] { p.IncreasePlayerExp(40); },
         [&] { return store->GetInt("PlayerExp") == 40 && p.PlayerExp() == 40; }},
        {"reward", p.OnPlayerLevelUpRewardChanged, [&] { p.SetPlayerLevelUpReward(6); },
         [&] { return store->GetInt("PlayerLevelUpReward") == 6 && p.PlayerLevelUpReward() == 6; }},
    };
    for (const Case& c : cases) {
        int seen = 0;
        const auto token = c.raised.Add([&] {
            EXPECT_TRUE(c.stored()) << c.event;
            ++seen;
        });
        c.write();
        EXPECT_EQ(seen, 1) << c.event;
        // The listener refers to seen, which ends with this pass of the loop, so it must be gone
        // before a later write can raise the event.
        c.raised.Remove(token);
    }

    // These two events pass an argument and do not fit the table's Event<> column, so they are
    // checked by hand, with the journal showing that both ran, and in which order.
    p.OnPoliceStationLevelChanged.Add([&](PoliceStationType type) {
        EXPECT_EQ(type, PoliceStationType::Jeep);
        EXPECT_EQ(store->GetInt("1PoliceStationLevel_Jeep"), 2);
        journal.push_back("station");
    });
    p.OnCriminalArrested.Add([&](CriminalData* criminal) {
        EXPECT_EQ(criminal, Criminal());
        EXPECT_TRUE(p.GetCriminalArrested(criminal));
        journal.push_back("arrested");
    });
    p.SetPoliceStationLevel(PoliceStationType::Jeep, 2);
    p.SetCriminalArrested(Criminal());
    EXPECT_THAT(journal, ElementsAre("station", "arrested"));

    // The level and the level count have no event.
    Listen(p);
    p.SetPlayerLevel(1);
    // Comes last because it turns the city prefix from 1 into 2; the station key above is looked
    // up under 1.
    p.IncreaseLevelCount();
    EXPECT_THAT(journal, ElementsAre("station", "arrested"));
    EXPECT_EQ(store->GetInt("Playerlevel"), 1);
    EXPECT_EQ(store->GetInt("LevelCount"), 2);
}

TEST_F(Progress, CityProgressCarriesTheLevelNumberAsPrefix) {
    ProgressService& p = Start();
    CriminalData* criminal = Criminal();
    const auto* upgrade =
        resources.Load<ExtraMissionData>("ScriptableObjects/GlobalUpgrades/FasterCars");
    const auto* event = resources.Load<GameEventData>("ScriptableObjects/GameEventData/StolenBike");
    ASSERT_TRUE(criminal && upgrade && event);

    p.SetPoliceStationLevel(PoliceStationType::Classic, 3);
    // Written by the type's name but read back further down by the enum value, so both overloads
    // have to arrive at the same key.
    p.SetPoliceStationStarsCount("Motorcycle", 2);
    p.SetDistrictUnlocked(12);
    p.SetUpgradePurchased(upgrade);
    p.SetCriminalArrested(criminal);
    p.SetCriminalUnlocked(criminal);
    p.SetCurrentGameEvent(event);
    p.SetLevelGoalIndex(4);
    p.SetLevelGoalCurrentValue(2.5f);
    p.SetCurrentLevelGoalCompleted(true);

    EXPECT_EQ(store->GetInt("1PoliceStationLevel_Classic"), 3);
    EXPECT_EQ(store->GetInt("1PoliceStationStarsCount_Motorcycle"), 2);
    EXPECT_EQ(store->GetInt("1DistrictUnlocked_12"), 1);
    EXPECT_EQ(store->GetInt("1GlobalUpgradePurchase_FasterCars"), 1);
    EXPECT_EQ(store->GetInt("1CriminalArrested_Pickpocket"), 1);
    EXPECT_EQ(store->GetInt("1CriminalUnlocked_Pickpocket"), 1);
    EXPECT_EQ(store->GetString("1CurrentGameEvent"), "StolenBike");
    EXPECT_EQ(store->GetInt("1LevelGoal"), 4);
    EXPECT_EQ(store->GetFloat("1LevelGoalCurrentValue"), 2.5f);
    EXPECT_EQ(store->GetInt("CurrentLevelGoalCompleted"), 1);

    EXPECT_EQ(p.GetPoliceStationLevel(PoliceStationType::Classic, 100), 3);
    EXPECT_EQ(p.GetPoliceStationStarsCount(PoliceStationType::Motorcycle, 10), 2);
    EXPECT_TRUE(p.GetDistrictUnlocked(12));
    EXPECT_FALSE(p.GetDistrictUnlocked(1));
    EXPECT_TRUE(p.GetUpgradePurchased(upgrade));
    EXPECT_TRUE(p.GetCriminalArrested(criminal));
    EXPECT_TRUE(p.GetCriminalUnlocked(criminal));
    EXPECT_EQ(p.GetCurrentGameEventName(), "StolenBike");
    EXPECT_EQ(p.GetLevelGoalIndex(), 4);
    EXPECT_EQ(p.GetLevelGoalCurrentValue(), 2.5f);
    EXPECT_TRUE(p.GetCurrentLevelGoalCompleted());

    // Null is a valid argument here and is recorded under a name of its own, whereas
    // SetCriminalArrested at the end of the case throws on null.
    p.SetCurrentGameEvent(nullptr);
    EXPECT_EQ(p.GetCurrentGameEventName(), "COMPLETED");
    p.SetCurrentLevelGoalCompleted(false);
    // The fallback of 7 tells a stored 0 from a missing key: clearing the flag writes 0 and does
    // not delete the entry.
    EXPECT_EQ(store->GetInt("CurrentLevelGoalCompleted", 7), 0);
    // Flags are true for 1 alone.
    store->SetInt("1DistrictUnlocked_5", 2);
    store->SetInt("CurrentLevelGoalCompleted", 2);
    EXPECT_FALSE(p.GetDistrictUnlocked(5));
    EXPECT_FALSE(p.GetCurrentLevelGoalCompleted());
    EXPECT_THROW(p.SetCriminalArrested(nullptr), std::invalid_argument);
}

TEST_F(Progress, LevelUpsComeOnePerCallInTheirOrder) {
    ProgressService& p = Start();
    Listen(p);
    engine::LogCapture log;
    // 300 passes both thresholds, 100 and 250, yet one call gains one level. The first level's
    // reward of 5 is added, and the second level waits for the next call. The experience is a
    // running total and is not reduced by the level-up, so it still reads 300.
    p.IncreasePlayerExp(300);
    EXPECT_EQ(p.PlayerLevel(), 2);
    EXPECT_EQ(p.PlayerExp(), 300);
    EXPECT_EQ(p.PlayerLevelUpReward(), 5);
    EXPECT_EQ(store->GetInt("PlayerLevelUpReward"), 5);
    EXPECT_EQ(store->GetInt("Playerlevel"), 2);
    // The reward is announced while the level still reads 1.
    EXPECT_THAT(journal, ElementsAre("reward@1", "level@2", "exp@2"));
    EXPECT_THAT(log.Texts(), ::testing::IsEmpty()) << "a level-up is nothing for the log";

    journal.clear();
    // Adding nothing is enough to take the level still due from the 300 already held. Its reward
    // of 7 joins the uncollected 5, which makes 12.
    p.IncreasePlayerExp(0);
    EXPECT_EQ(p.PlayerLevel(), 3);
    EXPECT_EQ(p.PlayerLevelUpReward(), 12);
    EXPECT_THAT(journal, ElementsAre("reward@2", "level@3", "exp@3"));

    // Past the last level of the table.
    journal.clear();
    // Two table entries give levels 1 to 3. At level 3 there is no next threshold, so progress
    // reads full, the config stays at the last entry and further experience adds up without a
    // level or a reward.
    EXPECT_TRUE(p.IsPlayerMaxLevel());
    EXPECT_EQ(p.GetCurrentPlayerLevelProgress(), 1.0f);
    EXPECT_EQ(p.GetCurrentPlayerLevelConfig().RequiredExp, 250);
    p.IncreasePlayerExp(1000);
    p.UpdatePlayerLevel();
    EXPECT_EQ(p.PlayerLevel(), 3);
    EXPECT_EQ(p.PlayerExp(), 1300);
    EXPECT_THAT(journal, ElementsAre("exp@3"));
}

TEST_F(Progress, ProgressTowardsTheNextLevel) {
    struct Case {
        int level;
        int exp;
        float progress;
    };
    // Progress is measured between the previous threshold and the next one. At level 2 with 175
    // experience that is (175 - 100) / (250 - 100) = 75 / 150 = 0.5, and at exactly 100 it is 0.
    // Level 3 is past the table and reads 1 whatever the experience, even 10.
    const Case cases[] = {
        {1, 0, 0.0f}, {1, 50, 0.5f}, {2, 175, 0.5f}, {2, 100, 0.0f}, {3, 10, 1.0f}};
    for (const Case& c : cases) {
        store->SetInt("Playerlevel", c.level);
        store->SetInt("PlayerExp", c.exp);
        EXPECT_FLOAT_EQ(Start().GetCurrentPlayerLevelProgress(), c.progress)
            << "level " << c.level << ", " << c.exp << " exp";
    }
}

TEST_F(Progress, TravelResetsMoneyAndEvidenceAndStartsFreshCityKeys) {
    ProgressService& p = Start();
    p.SetMoney(BigAmount(5000.0));
    p.SetEvidence(9);
    p.SetGems(4);
    // 120 passes the first threshold of 100, which is where the level 2 and the waiting reward of
    // 5 checked after the journey come from.
    p.IncreasePlayerExp(120);
    p.SetPoliceStationLevel(PoliceStationType::Classic, 6);
    p.SetCurrentLevelGoalCompleted(true);
    p.AddPendingMoney(BigAmount(700.0));
    p.AddPendingEvidence(3);
    p.AddPendingGems(2);
    // Hooked up after the setup, so the empty journal below speaks for the reset and the new level
    // count alone: both are silent.
    Listen(p);

    // The reset clears what belongs to the old city but leaves the level count at 1. Moving on to
    // the next prefix is a separate step for the caller.
    p.ResetLevelProgress();
    EXPECT_EQ(p.LevelCount(), 1);
    p.IncreaseLevelCount();

    EXPECT_TRUE(journal.empty());
    // The key is removed, not set to 30: a missing key reads as the starting amount, just as in a
    // fresh store.
    EXPECT_EQ(p.Money(), BigAmount(30.0));
    EXPECT_EQ(p.Evidence(), 0);
    EXPECT_FALSE(store->HasKey("Money"));
    EXPECT_FALSE(store->HasKey("Evidence"));
    EXPECT_EQ(p.Gems(), 4);
    // Prizes still in flight belong to the city they were won in, but for the gems.
    EXPECT_EQ(p.PendingMoney(), BigAmount::Zero());
    EXPECT_EQ(p.PendingEvidence(), 0);
    EXPECT_EQ(p.PendingGems(), 2);
    EXPECT_EQ(p.PlayerExp(), 120);
    EXPECT_EQ(p.PlayerLevel(), 2);
    EXPECT_EQ(p.PlayerLevelUpReward(), 5);
    EXPECT_EQ(p.LevelCount(), 2);
    EXPECT_EQ(store->GetInt("LevelCount"), 2);
    // The old city's keys stay, unread; the goal flag has no prefix and stays.
    EXPECT_EQ(p.GetPoliceStationLevel(PoliceStationType::Classic, 100), 0);
    EXPECT_EQ(store->GetInt("1PoliceStationLevel_Classic"), 6);
    EXPECT_TRUE(p.GetCurrentLevelGoalCompleted());
    p.SetPoliceStationLevel(PoliceStationType::Classic, 1);
    EXPECT_EQ(store->GetInt("2PoliceStationLevel_Classic"), 1);
}

// A prize won through a burst waits in the save; each share moves at most what waits, whatever
// the state, and paying what is left empties it: the counter gets the prize exactly once.
TEST_F(Progress, APendingPrizeReachesItsCounterOnceShareByShareOrAllAtOnce) {
    ProgressService& p = Start();
    struct Case {
        const char* what;
        engine::Event<>& changed;
        std::function<void(int)> add, receive;
        std::function<double()> counter, pending;
        const char* key;
    };
    const Case cases[] = {
        {"money", p.OnMoneyChanged, [&](int n) { p.AddPendingMoney(BigAmount(n)); },
         [&](int n) { p.ReceivePendingMoney(BigAmount(n)); }, [&] { return p.Money().ToDouble(); },
         [&] { return p.PendingMoney().ToDouble(); }, "PendingMoney"},
        {"evidence", p.OnEvidenceChanged, [&](int n) { p.AddPendingEvidence(n); },
         [&](int n) { p.ReceivePendingEvidence(n); }, [&] { return p.Evidence(); },
         [&] { return p.PendingEvidence(); }, "PendingEvidence"},
        {"gems", p.OnGemsChanged, [&](int n) { p.AddPendingGems(n); },
         [&](int n) { p.ReceivePendingGems(n); }, [&] { return p.Gems(); },
         [&] { return p.PendingGems(); }, "PendingGems"},
    };
    p.ChangeMoneyAllowed = false;  // a prize is paid all the same
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int announced = 0;
        // Must be removed at the end of the row, since the listener refers to the row's own
        // counter and the service lives on through the next rows.
        const auto token = c.changed.Add([&] { ++announced; });
        const double start = c.counter();
        c.add(5);
        EXPECT_EQ(c.counter(), start);
        EXPECT_TRUE(store->HasKey(c.key));
        c.receive(2);
        EXPECT_EQ(c.counter(), start + 2);
        EXPECT_EQ(c.pending(), 3);
        // 3 are waiting, so asking for 4 moves 3 and the counter stands at start + 5, the whole
        // prize.
        c.receive(4);  // more than waits: only what waits
        EXPECT_EQ(c.counter(), start + 5);
        EXPECT_EQ(c.pending(), 0);
        c.receive(1);
        EXPECT_EQ(c.counter(), start + 5);
        // Three shares were asked for but two moved something; a share that finds nothing waiting
        // raises no event.
        EXPECT_EQ(announced, 2);

        c.add(6);
        c.receive(1);
        // 6 were added and 1 received, so this pays the remaining 5: start + 5 + 1 + 5 = start +
        // 11. The second call and the late share find nothing, which leaves two more events and
        // four in all.
        p.PayPending();
        EXPECT_EQ(c.counter(), start + 11);
        EXPECT_EQ(c.pending(), 0);
        p.PayPending();
        c.receive(5);  // a share landing after the start paid it
        EXPECT_EQ(c.counter(), start + 11);
        EXPECT_EQ(announced, 4);
        c.changed.Remove(token);
    }
}

// A pending money text the game did not write is kept aside before anything is added to it.
TEST_F(Progress, UnreadablePendingMoneyIsKeptAsideAndThePrizeStillWaits) {
    store->SetString("PendingMoney", "12,5");
    // In place before the service exists, so a report made during construction is caught as well
    // as one made by the add.
    engine::LogCapture log;
    ProgressService& p = Start();
    p.AddPendingMoney(BigAmount(40.0));
    EXPECT_EQ(store->GetString("PendingMoney.unreadable"), "12,5");
    // The bad text counts as nothing waiting, so the sum is 0 + 40; no 12 is salvaged from its
    // front.
    EXPECT_EQ(p.PendingMoney(), BigAmount(40.0));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_THAT(log.Lines()[0].text, HasSubstr("PendingMoney.unreadable"));
}

// A money text the game did not write is kept aside, never overwritten, and the game goes on.
TEST_F(Progress, UnreadableMoneyIsKeptAsideAndMoneyStartsAtThirty) {
    store->SetString("Money", "12,5");
    engine::LogCapture log;
    ProgressService& p = Start();
    EXPECT_EQ(p.Money(), BigAmount(30.0));
    EXPECT_EQ(store->GetString("Money.unreadable"), "12,5");
    EXPECT_FALSE(store->HasKey("Money"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_THAT(log.Lines()[0].text, HasSubstr("\"12,5\""));
    EXPECT_THAT(log.Lines()[0].text, HasSubstr("\"Money.unreadable\""));
    EXPECT_THAT(log.Lines()[0].text, HasSubstr("Invalid argument: 12,5"));

    // Started again: nothing more to move, nothing lost.
    log.Clear();
    // The key is gone after the first start, so this one sees a plain missing key: the same 30,
    // and no second report.
    EXPECT_EQ(Start().Money(), BigAmount(30.0));
    EXPECT_TRUE(log.Lines().empty());

    // A second bad text goes beside the first.
    store->SetString("Money", "lots");
    ProgressService& again = Start();
    EXPECT_EQ(again.Money(), BigAmount(30.0));
    EXPECT_EQ(store->GetString("Money.unreadable"), "12,5");
    // The name for the copy is taken by now, so the next one gets a number. Reusing the first name
    // would lose "12,5".
    EXPECT_EQ(store->GetString("Money.unreadable.2"), "lots");
    again.SetMoney(BigAmount(45.0));
    EXPECT_EQ(Start().Money(), BigAmount(45.0));
}

// Money is a finite amount of at least 0. Any other text, readable or not, would show as "NaN"
// or block every purchase, and be written back: it goes aside like an unreadable one.
TEST_F(Progress, MoneyThatIsNotAFiniteAmountOfAtLeastZeroIsKeptAside) {
    // The last reads as infinity: its exponent is past the largest.
    const char* const refused[] = {"NaN",    "Infinity", "-Infinity", "-5",
                                   "-0.001", "-1.5E+25", "-2.5e30",   "10e9223372036854775807"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        // Without this the copy from the round before would still hold "Money.unreadable", and the
        // next text would go to a numbered name.
        store->DeleteAll();
        store->SetString("Money", text);
        engine::LogCapture log;
        EXPECT_EQ(Start().Money(), BigAmount(30.0));
        EXPECT_EQ(store->GetString("Money.unreadable"), text);
        EXPECT_FALSE(store->HasKey("Money"));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
        EXPECT_THAT(log.Lines()[0].text, HasSubstr(std::string("\"") + text + "\""));
        EXPECT_THAT(log.Lines()[0].text, HasSubstr("\"Money.unreadable\""));
    }
    // Nothing at all is a valid amount, however it is written.
    for (const char* text : {"0", "-0", "0E+5"}) {
        SCOPED_TRACE(text);
        store->DeleteAll();
        store->SetString("Money", text);
        engine::LogCapture log;
        EXPECT_EQ(Start().Money(), BigAmount::Zero());
        // Reading leaves the text as it was written: "-0" and "0E+5" are not tidied into "0".
        EXPECT_EQ(store->GetString("Money"), text);
        EXPECT_TRUE(log.Lines().empty());
    }
}

// An amount reached by arithmetic that the save could not hold is refused and reported: the
// money, the store and the listeners stay as they were.
TEST_F(Progress, SetMoneyRefusesAnAmountThatIsNotFiniteOrIsNegative) {
    const BigAmount money(500.0);
    struct Case {
        const char* shown;
        BigAmount amount;
    };
    // The amounts come from sums a game could run into. Infinity minus infinity has no value and
    // gives NaN, as does anything times NaN. 500 - 600 is a plain -100, while against 1E+40 the
    // 500 is too small to show in the result.
    const Case cases[] = {
        {"Infinity", money + BigAmount::Infinity()},
        {"-Infinity", money - BigAmount::Infinity()},
        {"NaN", BigAmount::Infinity() - BigAmount::Infinity()},
        {"NaN", money * BigAmount::NaN()},
        {"-100", money - BigAmount(600.0)},
        {"-1E+40", money - BigAmount::FromParts(1, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ProgressService& p = Start();
        // The good amount is set before the listener and the log capture are in place, so the
        // counts below belong to the refused call alone.
        p.SetMoney(money);
        int announced = 0;
        p.OnMoneyChanged.Add([&] { ++announced; });
        engine::LogCapture log;
        p.SetMoney(c.amount);
        EXPECT_EQ(p.Money(), money);
        EXPECT_EQ(store->GetString("Money"), "500");
        EXPECT_EQ(announced, 0);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
        EXPECT_THAT(log.Lines()[0].text, HasSubstr(std::string("\"") + c.shown + "\""));
    }
}

// A saved count outside what the game can reach is reported with its key and value and read at
// the nearest end of its range; the store keeps it until the game next writes that key.
TEST_F(Progress, SavedCountsOutsideTheirRangeAreReportedAndReadAtTheirEnd) {
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        const char* key;
        int stored;
        int read;
        // The table fills this with pointers to const getters; std::function calls the getter on
        // the service it is handed.
        std::function<int(const ProgressService&)> value;
    };
    // The low end depends on the key: counts stop at 0, while the player level and the level count
    // stop at 1. The smallest int is among the values because it is the farthest out of range.
    const Case cases[] = {
        {"Evidence", -1, 0, &ProgressService::Evidence},
        {"Evidence", kMin, 0, &ProgressService::Evidence},
        {"Gems", -40, 0, &ProgressService::Gems},
        {"PlayerExp", kMin, 0, &ProgressService::PlayerExp},
        {"PlayerLevelUpReward", -7, 0, &ProgressService::PlayerLevelUpReward},
        {"Playerlevel", kMin, 1, &ProgressService::PlayerLevel},
        {"LevelCount", 0, 1, &ProgressService::LevelCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        store->DeleteAll();
        store->SetInt(c.key, c.stored);
        engine::LogCapture log;
        EXPECT_EQ(c.value(Start()), c.read);
        EXPECT_EQ(store->GetInt(c.key), c.stored) << "kept until written";
        // Building the service and calling the getter together report the value once, not once per
        // read.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
        EXPECT_THAT(log.Lines()[0].text, HasSubstr(std::string("\"") + c.key + "\""));
        EXPECT_THAT(log.Lines()[0].text, HasSubstr(std::to_string(c.stored)));
    }
}

// Sums that start from a count at the top of the int range stay there instead of overflowing.
TEST_F(Progress, SumsFromCountsAtTheTopOfTheIntRangeStayAtTheTop) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* key;
        std::function<void(ProgressService&)> add;
        std::function<int(const ProgressService&)> value;
    };
    const Case cases[] = {
        {"LevelCount", [](ProgressService& p) { p.IncreaseLevelCount(); },
         &ProgressService::LevelCount},
        // A level-up adds its reward of 5 to what waits.
        {"PlayerLevelUpReward", [](ProgressService& p) { p.IncreasePlayerExp(100); },
         &ProgressService::PlayerLevelUpReward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        store->DeleteAll();
        store->SetInt(c.key, kMax - 1);
        ProgressService& p = Start();
        // The level count goes from one below the top to the top, and the second call must hold it
        // there. In the reward row the first call does the adding: 100 experience reaches level 2,
        // and 5 more would pass the top by 4. The second brings the total to 200, short of 250, so
        // no further reward is due and the value must stay.
        c.add(p);
        c.add(p);
        EXPECT_EQ(c.value(p), kMax);
        EXPECT_EQ(store->GetInt(c.key), kMax);
    }
}

// Levels below 1 cannot index the level table or prefix keys; they are reported and read as 1.
TEST_F(Progress, LevelNumbersBelowOneAreReportedAndReadAsOne) {
    store->SetInt("Playerlevel", 0);
    store->SetInt("LevelCount", -2);
    engine::LogCapture log;
    ProgressService& p = Start();
    EXPECT_EQ(p.PlayerLevel(), 1);
    EXPECT_EQ(p.LevelCount(), 1);
    EXPECT_EQ(log.Lines().size(), 2u);
    // The corrected level is what counting goes on from: 100 experience takes level 1 to 2, not 0
    // to 1.
    p.IncreasePlayerExp(100);
    EXPECT_EQ(p.PlayerLevel(), 2);
    p.SetDistrictUnlocked(3);
    // The key starts with 1, the corrected level count, and not with the stored -2.
    EXPECT_EQ(store->GetInt("1DistrictUnlocked_3"), 1);
}

TEST_F(Progress, ExperiencePastTheIntRangeStaysAtItsTop) {
    // Built without static data, so there is no level table and no level-up takes part in these
    // huge sums.
    ProgressService p(nullptr, *store);
    p.IncreasePlayerExp(std::numeric_limits<int>::max() - 5);
    // From 5 below the top, 10 more would pass it by 5. The call after this one tries the worst
    // case, the largest int on top of the largest int.
    p.IncreasePlayerExp(10);
    EXPECT_EQ(p.PlayerExp(), std::numeric_limits<int>::max());
    p.IncreasePlayerExp(std::numeric_limits<int>::max());
    EXPECT_EQ(p.PlayerExp(), std::numeric_limits<int>::max());
    EXPECT_EQ(store->GetInt("PlayerExp"), std::numeric_limits<int>::max());
}

TEST_F(Progress, WithoutALevelTableNoLevelIsGained) {
    ProgressService p(nullptr, *store);
    p.IncreasePlayerExp(10000);
    EXPECT_EQ(p.PlayerLevel(), 1);
    // With no table there is no next level, so even level 1 counts as the highest and progress
    // reads full.
    EXPECT_TRUE(p.IsPlayerMaxLevel());
    EXPECT_EQ(p.GetCurrentPlayerLevelProgress(), 1.0f);
    // Caught by hand because the message matters too: it has to name the asset that is missing.
    try {
        p.GetCurrentPlayerLevelConfig();
        ADD_FAILURE() << "no table, yet an entry";
    } catch (const std::logic_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("ScriptableObjects/PlayerExpConfig"));
    }
}

// What the service writes is on disk at once: a store opened afresh reads it all.
TEST_F(Progress, ProgressOutlivesTheStoreOnDisk) {
    // Declared ahead of both blocks, so each store is closed before the folder goes away.
    const siren::testing::TempFolder folder("siren-progress");
    const std::filesystem::path file = folder / "progress.db";
    {
        // The block ends the service first and then its store, so the second Open below starts
        // from the file and not from anything still in memory.
        auto disk = engine::KeyValueStore::Open(file);
        ProgressService p(&data, *disk);
        p.SetMoney(BigAmount::FromParts(7.125, 42));
        p.SetGems(3);
        p.IncreasePlayerExp(100);
        p.SetDistrictUnlocked(2);
    }
    {
        auto disk = engine::KeyValueStore::Open(file);
        ProgressService p(&data, *disk);
        EXPECT_EQ(p.Money(), BigAmount::FromParts(7.125, 42));
        EXPECT_EQ(p.Gems(), 3);
        // 100 experience is exactly the first threshold, and reaching it is enough for level 2.
        EXPECT_EQ(p.PlayerLevel(), 2);
        EXPECT_TRUE(p.GetDistrictUnlocked(2));
    }
}

// A value of another type under a key the service reads (a text where a level belongs) read as
// 0 and was overwritten by the next write; now it is kept aside, as an unreadable money text is.
TEST_F(Progress, AValueOfAnotherTypeUnderAKnownKeyIsKeptAside) {
    store->SetString("1PoliceStationLevel_Classic", "five");
    // 12 would be a fine amount, but money is stored as text, so a number under this key is set
    // aside and money starts at 30.
    store->SetInt("Money", 12);
    engine::LogCapture log;
    ProgressService& p = Start();
    EXPECT_EQ(p.Money(), BigAmount(30.0));
    EXPECT_EQ(p.GetPoliceStationLevel(PoliceStationType::Classic, 10), 0);
    p.SetPoliceStationLevel(PoliceStationType::Classic, 1);
    EXPECT_EQ(store->GetInt("1PoliceStationLevel_Classic"), 1);
    EXPECT_EQ(store->GetString("1PoliceStationLevel_Classic.unreadable"), "five");
    // The copy keeps its type: it is read back as an int here, and the station's as a text above.
    EXPECT_EQ(store->GetInt("Money.unreadable"), 12);
    // One report per key, although the station's key is both read and written. They come in the
    // order the keys were first used, money before the station.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_THAT(log.Lines()[0].text, HasSubstr("\"Money.unreadable\""));
    EXPECT_THAT(log.Lines()[1].text, HasSubstr("\"1PoliceStationLevel_Classic.unreadable\""));
}

}  // namespace
}  // namespace game
