// The bot: what it buys, that it opens an offer, taps tips and activates boosters in time, on
// the test city; and its first minute on the shipped game.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/engine.h"
#include "engine/prefs/key_value_store.h"
#include "framework/boot/bootstrap_game.h"
#include "framework/state_machine/game_state_machine.h"
#include "game/autoplay/autoplay.h"
#include "game/city/district.h"
#include "game/city/gameplay_states.h"
#include "game/city/level.h"
#include "game/city/police_station.h"
#include "game/data/level_count.h"
#include "game/data/progress_service.h"
#include "game/economy/booster.h"
#include "game/economy/booster_house.h"
#include "game/economy/booster_service.h"
#include "game/economy/global_upgrade.h"
#include "game/economy/collectable.h"
#include "game/economy/collectable_service.h"
#include "game/economy/global_upgrade_service.h"
#include "support/app_classes.h"
#include "support/city_harness.h"

namespace game {
namespace {

constexpr double kFrame = 1.0 / 91.0;
const std::string kCity = std::string(SIREN_TEST_DATA_DIR) + "/city";

// The test city with its first district stored as open and the Classic station at `level`,
// patrolling, and a bot looking at it.
struct BotCity {
    explicit BotCity(int classicLevel = 0, std::uint64_t seed = 1)
        : city({kCity}, "City", seed, [classicLevel](ProgressService& progress) {
              progress.SetDistrictUnlocked(0);
              progress.SetPoliceStationLevel(PoliceStationType::Classic, classicLevel);
          }),
          bot([this] { return &city.Container(); }) {
        city.Initialize();
        city.Patrol();
    }

    // Frames of play with the bot pressing where input comes, from game time `now` on.
    void Play(double seconds, const std::function<void()>& eachFrame = {}) {
        for (double end = now + seconds; now < end; now += kFrame) {
            bot.Frame(now);
            city.RunFrames(1);
            if (eachFrame)
                eachFrame();
        }
    }

    PoliceStation& Station(int district) const {
        return *city.Level().Districts.at(district)->PoliceStation;
    }

    siren::testing::CityHarness city;
    Autoplay bot;
    double now = 0;
};

// One second's choice with everything in reach: the purchase with the best income per money
// is made, exactly one, and nothing when nothing is affordable. The test city's numbers: the
// second district (150) opens a Motorcycle station paying 60 a mission; a Classic upgrade
// (10 × 1.15^level) raises 8 a mission by a tenth, except the fourth, which adds a car; the
// city's income upgrade (500) is x1.5 on the little the Classic station earns.
TEST(Autoplay, BuysTheBestIncomePerCostItCanAfford) {
    struct Case {
        const char* what;
        int classicLevel;
        double money;
        const char* bought;  // "district", "station", or "" for nothing
    };
    const Case cases[] = {
        {"a new station beats a tenth more income", 0, 1000, "district"},
        {"a car beats a new station", 3, 1000, "station"},
        {"only the cheapest is in reach", 0, 12, "station"},
        {"nothing in reach", 3, 14, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BotCity t(c.classicLevel);
        ProgressService& progress = t.city.Progress();
        progress.SetMoney(BigAmount(c.money));
        District& second = *t.city.Level().Districts.at(1);
        ASSERT_TRUE(second.IsOfferedToUnlock());
        auto* upgrades = t.city.Single<GlobalUpgradeService>();
        const std::vector<GlobalUpgrade*> offered = upgrades->AvailableUpgrades;
        ASSERT_FALSE(offered.empty());

        t.bot.Frame(0);
        const std::string bought = second.Unlocked                            ? "district"
                                   : t.Station(0).UpgradeLevel > c.classicLevel ? "station"
                                                                                : "";
        EXPECT_EQ(bought, c.bought);
        EXPECT_EQ(t.bot.Purchases(), bought.empty() ? 0 : 1) << "one purchase a second";
        for (const GlobalUpgrade* upgrade : offered)
            EXPECT_FALSE(upgrades->IsApplied(upgrade));
        if (bought.empty())
            EXPECT_EQ(progress.Money(), BigAmount(c.money)) << "nothing paid";
        else
            EXPECT_LT(progress.Money(), BigAmount(c.money)) << "paid through the popup";
    }
}

// A station level saved at the top of the int range overflowed the bot's income model. It is
// read at the station's maximum: the bot goes on buying what else there is, and the missions
// pay a finite amount.
TEST(Autoplay, AStationSavedPastItsMaximumIsPlayedAtIt) {
    BotCity t(std::numeric_limits<int>::max());
    ProgressService& progress = t.city.Progress();
    progress.SetMoney(BigAmount(1000));
    t.Play(8);
    EXPECT_EQ(t.Station(0).UpgradeLevel, PoliceStation::GetUpgradesCount());
    EXPECT_GE(t.bot.Purchases(), 1);
    EXPECT_TRUE(progress.Money().IsFinite());
    EXPECT_LE(t.city.Level().LevelProgress(), 1.0f);
}

// A fresh city waits in the station-opening state; the bot opens the offer within its next
// second, and patrolling begins with the station's car.
TEST(Autoplay, OpensAnOfferedStationAtOnce) {
    siren::testing::CityHarness city({kCity}, "City");
    city.Initialize();
    auto& machine = city.StateMachine();
    ASSERT_TRUE(dynamic_cast<OpenPoliceStationState*>(machine.CurrentState()));
    Autoplay bot([&] { return &city.Container(); });
    PoliceStation& first = *city.Level().Districts.at(0)->PoliceStation;
    double now = 0;
    for (; now < 3 && !first.Unlocked; now += kFrame) {
        bot.Frame(now);
        city.RunFrames(1);
    }
    EXPECT_TRUE(first.Unlocked);
    EXPECT_LT(now, 2.0) << "opened " << now << " s in";
    city.RunFrames(30);
    EXPECT_TRUE(dynamic_cast<CityPatrollingState*>(machine.CurrentState()));
    EXPECT_EQ(first.PoliceCars().size(), 1u);
}

// Every success drops a tip here; each is collected within 5 s of its drop, by the bot's tap
// (tips never go by themselves).
TEST(Autoplay, TapsEveryTipWithinFiveSeconds) {
    BotCity t;
    t.city.Level().AlwaysSuccessMission = true;
    t.Station(0).SetTipsChanceAdditionalValue(1);
    // Pickups are pooled: each drop gets its own record, closed by its first collection.
    struct Drop {
        double at = 0;
        bool collected = false;
    };
    std::vector<std::shared_ptr<Drop>> drops;
    int late = 0;
    std::vector<engine::Event<>::Subscription> collected;
    auto spawned = t.city.Single<CollectableService>()->OnCollectableSpawned.Subscribe(
        [&](ICollectable& tip) {
            auto drop = std::make_shared<Drop>();
            drop->at = t.now;
            drops.push_back(drop);
            collected.push_back(tip.OnCollected().Subscribe([&, drop] {
                if (drop->collected)
                    return;
                drop->collected = true;
                if (t.now - drop->at > 5.0)
                    ++late;
            }));
        });
    t.Play(90);
    EXPECT_GE(drops.size(), 3u);
    EXPECT_EQ(late, 0);
    int waiting = 0;
    for (const auto& drop : drops) {
        if (!drop->collected) {
            ++waiting;
            EXPECT_LT(t.now - drop->at, 5.0) << "a tip waited since " << drop->at;
        }
    }
    EXPECT_EQ(t.bot.TipsTapped(), static_cast<int>(drops.size()) - waiting);
}

// An unlocked house's booster is activated within a second of being ready, again after its
// cooldown.
TEST(Autoplay, ActivatesABoosterOnceItIsReady) {
    BotCity t;
    BoosterHouse& bank = *t.city.Level().BoosterHouses.at(0);
    Booster& booster = *bank.Booster;
    std::vector<double> activations;
    auto activated = t.city.Single<BoosterService>()->OnBoosterActivated.Subscribe(
        [&](Booster*) { activations.push_back(t.now); });
    t.Play(2);
    EXPECT_TRUE(activations.empty()) << "a locked house offers nothing";
    const double unlocked = t.now;
    bank.Unlock();
    t.Play(booster.CooldownTime() + 3);
    ASSERT_EQ(activations.size(), 2u);
    EXPECT_LE(activations[0] - unlocked, 1.0);
    EXPECT_GE(activations[1] - activations[0], booster.CooldownTime());
    EXPECT_LE(activations[1] - activations[0], booster.CooldownTime() + 1.1);
    EXPECT_EQ(t.bot.BoostersActivated(), 2);
}

// The shipped game from a fresh save, the bot playing: the first station opened, the first
// upgrade within 30 s of the start, and the timeline's rows every 10 s of game time.
TEST(Autoplay, TheFirstCityGivesAnUpgradeWithinThirtySeconds) {
    ReadLevelCountFromProgress();
    engine::ContentLibrary library(SIREN_ASSETS_DIR, siren::testing::AppClasses());
    engine::ContentLibrary::SetCurrent(&library);
    auto store = engine::KeyValueStore::InMemory();
    engine::KeyValueStore::SetCurrent(store.get());
    std::vector<AutoplayRow> rows;
    {
        engine::Engine engine;
        library.RegisterScenes(engine.GetScenes());
        Autoplay bot([] {
            kelvo::IGame* game = kelvo::BootstrapGame::Game();
            return game ? game->DependencyContainer() : nullptr;
        });
        bot.OnRow = [&](const AutoplayRow& row) { rows.push_back(row); };
        engine.AddStageHook(engine::FrameStage::Input,
                            [&] { bot.Frame(engine.GetClock().TimeSinceStart()); });
        engine.GetScenes().LoadAsync("Boot", engine::LoadSceneMode::Single);
        engine.Advance(45);

        std::optional<double> firstUpgrade;
        for (const AutoplayMilestone& m : bot.Milestones()) {
            if (m.what.rfind("first upgrade", 0) == 0)
                firstUpgrade = m.time;
        }
        ASSERT_TRUE(firstUpgrade) << "no upgrade in 45 s";
        EXPECT_LE(*firstUpgrade, 30.0);
        EXPECT_EQ(bot.Milestones().front().what, "city 1");
    }
    engine::KeyValueStore::SetCurrent(nullptr);
    engine::ContentLibrary::SetCurrent(nullptr);

    ASSERT_FALSE(rows.empty());
    double last = 0;
    for (const AutoplayRow& row : rows) {
        EXPECT_LE(row.time - last, Autoplay::kRowInterval + 1.0);
        last = row.time;
        EXPECT_EQ(row.city, 1);
    }
    EXPECT_GE(last, 40.0);
    EXPECT_GE(rows.back().upgrades, 1);
    EXPECT_GE(rows.back().cars, 1);
}

}  // namespace
}  // namespace game
