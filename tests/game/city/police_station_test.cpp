/*
 * Covers a police station from its opening through its upgrades: stars, cars, prices, income,
 * chances, taps and the pulse. The fixture loads and initialises a city, which opens the first
 * district but leaves its station locked, so tests that need cars open it themselves. Upgrades go
 * through IncreaseLevel, which moves level, stars, cars and stored progress together. The tests
 * for stored values write to the progress before loading and check that the station keeps to its
 * tables and reports what it did not accept.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "city_world.h"
#include "engine/core/log.h"

namespace game::testing {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The Classic station of the test city: base cost 10 growing by 1.15, base income 8 by 1.1.
class StationFixture : public ::testing::Test {
protected:
    StationFixture() {
        world.Load();
        world.level->Initialize();
    }
    PoliceStation& Station() { return world.StationAt(0); }
    // Goes up one level at a time, as the stars and cars are granted on the way; setting the level
    // directly would skip them.
    void Upgrade(int times) {
        for (int i = 0; i < times; ++i)
            Station().IncreaseLevel();
    }
    CityWorld world;
};

TEST_F(StationFixture, StarsAndCarsFollowTheUpgradeTable) {
    struct Row {
        int level;
        int stars;
        float progress;
    };
    Station().UnlockHard();
    int at = 0;
    // Progress counts from the last star to the next. Level 3 is 3 of the 4 steps to the first
    // star, and level 99 is 11 of the 12 steps from 88 to 100. It falls back to 0 at a new star,
    // but stays at 1 when the last is reached.
    for (const Row& row : {Row{0, 0, 0.0f}, Row{3, 0, 0.75f}, Row{4, 1, 0.0f}, Row{10, 2, 0.0f},
                           Row{20, 3, 0.0f}, Row{99, 9, 11.0f / 12.0f}, Row{100, 10, 1.0f}}) {
        // Only the difference to the previous row is added, so the levels in the table must not go
        // down.
        Upgrade(row.level - at);
        at = row.level;
        EXPECT_EQ(Station().UpgradeLevel, row.level);
        EXPECT_EQ(Station().StarsCount, row.stars) << "at level " << row.level;
        EXPECT_EQ(Station().PoliceCars().size(), static_cast<std::size_t>(row.stars + 1));
        EXPECT_FLOAT_EQ(Station().CalculateStarsProgress(), row.progress) << row.level;
    }
    EXPECT_TRUE(Station().IsMaxLevel());
    // The upgrades alone have written the stored values; the test itself saves nothing.
    EXPECT_EQ(world.store->GetInt("1PoliceStationStarsCount_Classic"), 10);
    EXPECT_EQ(world.store->GetInt("1PoliceStationLevel_Classic"), 100);
}

TEST_F(StationFixture, CostAndIncomeGrowGeometrically) {
    struct Row {
        int level;
        double cost;
        double income;
    };
    // At level 10 the cost is 10 * 1.15^10 = 40.4556 and the income 8 * 1.1^10 = 20.7499.
    for (const Row& row : {Row{0, 10, 8}, Row{1, 11.5, 8.8}, Row{10, 40.4556, 20.7499}}) {
        // The level is set directly because cost and income depend on it alone. Stars, cars and
        // the opened state do not enter into these two formulas.
        Station().UpgradeLevel = row.level;
        EXPECT_NEAR(Station().GetUpgradeCost().ToDouble(), row.cost, 1e-3) << row.level;
        EXPECT_NEAR(Station().GetIncome().ToDouble(), row.income, 1e-3) << row.level;
    }
    // Multipliers in order: booster, station bonus, the city's global one.
    world.level->SetIncomeBoosterMultiplier(2);
    Station().SetIncomeMultiplierValue(3);
    world.level->SetIncomeGlobalUpgradeMultiplier(1.5f);
    Station().UpgradeLevel = 0;
    EXPECT_NEAR(Station().GetIncome().ToDouble(), 8 * 2 * 3 * 1.5, 1e-9);
}

TEST_F(StationFixture, ChancesAndExecutionTime) {
    EXPECT_FLOAT_EQ(Station().GetSuccessChance(), 0.7f);
    Station().SetSuccessChanceAdditionalValue(0.1f);
    Station().SetSuccessChanceAdditionalValue(0.05f);
    // The chance is 0.7 + 0.1. The smaller 0.05 that came later neither replaces the bonus nor
    // adds to it, which would give 0.75 or 0.85.
    EXPECT_FLOAT_EQ(Station().GetSuccessChance(), 0.8f) << "the bonus never goes down";
    Station().SetTipsChanceAdditionalValue(0.02f);
    Station().SetTipsChanceAdditionalValue(0.01f);
    EXPECT_FLOAT_EQ(Station().GetTipsChance(), 0.05f);
    world.level->SetSuccessChanceBoosterActivated(true);
    EXPECT_FLOAT_EQ(Station().GetSuccessChance(), 1.0f);
    // The booster is switched off again so that the next check sees the other switch on its own;
    // each of them alone lifts the chance to 1.
    world.level->SetSuccessChanceBoosterActivated(false);
    world.level->AlwaysSuccessMission = true;
    EXPECT_FLOAT_EQ(Station().GetSuccessChance(), 1.0f);
    Station().SetMissionExecutionMultiplier(0.5f);
    EXPECT_FLOAT_EQ(Station().GetExecutionTime(), 2.5f);
}

// A stored star count below 0 read before the star table, one too large spawned that many
// cars; an upgrade past the maximum added an eleventh star. Either is reported with its key.
TEST(StationStoredStars, AreBoundedByTheStarTable) {
    struct Case {
        int storedLevel;
        int storedStars;
        int stars;
    };
    // The last case has level 5 but gets all 10 stars: the count is held to the size of the star
    // table and not matched against the level. A count of -5 becomes 0, which still leaves one
    // car.
    for (const Case& c : {Case{12, 2, 2}, Case{0, -5, 0}, Case{5, 1000000, 10}}) {
        CityWorld world;
        world.Save([&](ProgressService& p) {
            p.SetDistrictUnlocked(0);
            p.SetPoliceStationLevel(PoliceStationType::Classic, c.storedLevel);
            p.SetPoliceStationStarsCount("Classic", c.storedStars);
        });
        // Capturing starts before Load, so a report made while the city loads or initialises is
        // caught.
        engine::LogCapture log;
        world.Load();
        world.level->Initialize();
        PoliceStation& station = world.StationAt(0);
        EXPECT_EQ(station.StarsCount, c.stars) << c.storedStars;
        EXPECT_EQ(station.PoliceCars().size(), static_cast<std::size_t>(c.stars + 1));
        // Key and stored value must stand in the same message, so that the report tells which
        // entry was wrong and what it held.
        const auto reported = Contains(AllOf(HasSubstr("\"1PoliceStationStarsCount_Classic\""),
                                             HasSubstr(std::to_string(c.storedStars))));
        // A value that was accepted must not be reported, otherwise ordinary saves would fill the
        // log.
        if (c.stars == c.storedStars)
            EXPECT_THAT(log.Texts(), Not(reported));
        else
            EXPECT_THAT(log.Texts(), reported);
    }
    // The second part starts from a valid save at the very end of both tables and checks that one
    // more upgrade adds neither a star nor a car.
    CityWorld world;
    world.Save([](ProgressService& p) {
        p.SetDistrictUnlocked(0);
        p.SetPoliceStationLevel(PoliceStationType::Classic, 100);
        p.SetPoliceStationStarsCount("Classic", 10);
    });
    world.Load();
    world.level->Initialize();
    world.StationAt(0).IncreaseLevel();
    EXPECT_EQ(world.StationAt(0).StarsCount, 10);
    EXPECT_EQ(world.StationAt(0).PoliceCars().size(), 11u);
}

// A stored level past the upgrade table computed an infinite income, which then reached the
// saved money, and a city progress past its end; one below 0 priced below the first upgrade.
// Read at the nearest end of the table and reported; the store keeps it until the next upgrade.
TEST(StationStoredLevel, IsBoundedByTheUpgradeTable) {
    struct Case {
        int stored;
        int level;
    };
    // The values 101 and -3 lie just outside the table and check its edges. The limits of int
    // check that bounding the level does not itself overflow.
    for (const Case& c : {Case{1000000, 100}, Case{std::numeric_limits<int>::max(), 100},
                          Case{101, 100}, Case{-3, 0}, Case{std::numeric_limits<int>::min(), 0}}) {
        SCOPED_TRACE(c.stored);
        CityWorld world;
        world.Save([&](ProgressService& p) {
            p.SetDistrictUnlocked(0);
            p.SetPoliceStationLevel(PoliceStationType::Classic, c.stored);
        });
        engine::LogCapture log;
        world.Load();
        world.level->Initialize();
        PoliceStation& station = world.StationAt(0);
        EXPECT_EQ(station.UpgradeLevel, c.level);
        EXPECT_TRUE(station.GetIncome().IsFinite());
        EXPECT_TRUE(station.GetUpgradeCost().IsFinite());
        EXPECT_GE(world.level->LevelProgress(), 0.0f);
        EXPECT_LE(world.level->LevelProgress(), 1.0f);
        EXPECT_THAT(log.Texts(), Contains(AllOf(HasSubstr("\"1PoliceStationLevel_Classic\""),
                                                HasSubstr(std::to_string(c.stored)))));
        // Reading bounds the level only in memory. The stored number is still the original one, so
        // loading alone never rewrites a save.
        EXPECT_EQ(world.store->GetInt("1PoliceStationLevel_Classic"), c.stored);
    }
}

TEST_F(StationFixture, AStarUpgradeRaisesItsEventsInOrder) {
    Station().UnlockHard();
    // Three upgrades pass before the listeners are added, so the one they hear is the fourth,
    // which brings the first star and with it a car.
    Upgrade(3);
    std::vector<std::string> order;
    Station().OnCarSpawned.Add([&](PoliceCar&) { order.push_back("car"); });
    world.Progress().OnPoliceStationLevelChanged.Add(
        [&](PoliceStationType) { order.push_back("level"); });
    world.Progress().OnPlayerExpChanged.Add([&] { order.push_back("exp"); });
    Station().OnLevelIncreased.Add([&] { order.push_back("increased"); });
    Station().IncreaseLevel();
    // The new car comes before the level is announced, so a listener to the level or to the
    // increase already finds the station with its full number of cars.
    EXPECT_THAT(order, ElementsAre("car", "level", "exp", "increased"));
    EXPECT_EQ(world.Progress().PlayerExp(), 40);
}

TEST_F(StationFixture, OpeningOnceWithItsOwnLookAndCars) {
    // Looks only at the first letter of the name: B takes the first renderer below the station,
    // anything else the second. It therefore depends on the building coming before the sign among
    // the children.
    auto materialsOf = [&](const char* child) {
        return Station().GetGameObject().GetComponentsInChildren<engine::MeshRenderer>().at(
            child[0] == 'B' ? 0 : 1)->Materials;
    };
    engine::Material* locked = world.Asset<engine::Material>("Materials/HouseDefault");
    engine::Material* own = world.Asset<engine::Material>("Materials/StationBlue");
    EXPECT_THAT(materialsOf("Building"), ElementsAre(locked));
    // The sign has two material slots, and both must change. Setting only the first would leave
    // part of it in the locked look.
    EXPECT_THAT(materialsOf("Sign"), ElementsAre(locked, locked));
    // Clicks are allowed here, so the locked state is the only thing left that can refuse the tap.
    Station().CanHandleClick = true;
    int clicked = 0;
    Station().OnClicked.Add([&] { ++clicked; });
    Station().HandleClick();
    EXPECT_EQ(clicked, 0) << "a locked station takes no taps";

    int increased = 0;
    Station().OnLevelIncreased.Add([&] { ++increased; });
    Station().Unlock();
    Station().Unlock();
    // Opening reports through the same event as an upgrade, and the second Unlock neither reports
    // again nor adds another car.
    EXPECT_EQ(increased, 1);
    EXPECT_EQ(Station().PoliceCars().size(), 1u);
    EXPECT_THAT(materialsOf("Building"), ElementsAre(own));
    EXPECT_THAT(materialsOf("Sign"), ElementsAre(own, own));
    Station().HandleClick();
    EXPECT_EQ(clicked, 1);
    // Once the station is open the flag decides alone: the same tap that counted a moment ago is
    // now ignored.
    Station().CanHandleClick = false;
    Station().HandleClick();
    EXPECT_EQ(clicked, 1);
}

// The pulse needs money strictly above the cost; the popup's button takes money equal to it.
TEST_F(StationFixture, PulsesWhileTheNextUpgradeIsAffordable) {
    Station().UnlockHard();
    struct Row {
        double money;
        bool pulsing;
    };
    // The next upgrade costs 10 at level 0. The rows run in order on one station, so they cover
    // starting the pulse, keeping it while the money grows and stopping it when the money falls
    // below the cost.
    for (const Row& row : {Row{10, false}, Row{10.5, true}, Row{11, true}, Row{3, false}}) {
        world.Progress().SetMoney(BigAmount(row.money));
        EXPECT_EQ(Station().IsPulsing(), row.pulsing) << row.money;
    }
    world.Progress().SetMoney(BigAmount(1e30));
    Upgrade(100);
    // The amount is changed again so that the station judges the pulse anew at level 100, with far
    // more money than any upgrade costs.
    world.Progress().SetMoney(BigAmount(2e30));
    EXPECT_FALSE(Station().IsPulsing()) << "no pulse at the maximum";
}

TEST_F(StationFixture, CarsOfTheStationsTypeStartOnItsWaypoint) {
    Station().UnlockHard();
    PoliceCar& car = *Station().PoliceCars().front();
    EXPECT_EQ(car.GetGameObject().Name(), "PoliceCarClassic");
    EXPECT_EQ(car.PoliceStation.Get(), &Station());
    EXPECT_EQ(car.Mover().CurrentWaypoint(), Station().InitialWaypoint());
    // No frame has run since the car was made, so it must stand exactly on the waypoint and not a
    // step along a route.
    EXPECT_EQ(car.GetTransform().Position(), Station().InitialWaypoint()->GetTransform().Position());
    Station().RemoveAllPoliceCars();
    EXPECT_TRUE(Station().PoliceCars().empty());
    // The station's own list is empty at once, while the level's count is read only after a frame
    // has passed.
    world.RunFrames(1);
    EXPECT_EQ(world.level->GetAllPoliceCarsCount(), 0);
}

}  // namespace
}  // namespace game::testing
