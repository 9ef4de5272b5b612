/*
 * Checks how a Level opens its chain of districts, restores stored progress, sums up station
 * progress and raises its events. The tests share one path: a fresh CityWorld is built, stored
 * progress is written with Save where a test needs it, and Load then yields the level that reads
 * it. Initialize, where a test calls it, opens the first district or reopens the stored ones.
 * Results are read back through the districts and stations, through listeners that count events,
 * and through the list of stations that entered the opening state.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "city_world.h"
#include "engine/routine/routine.h"
#include "game/city/mission_point.h"

namespace game::testing {
namespace {

using ::testing::ElementsAre;

// The ids keep the order of Districts, so comparing with ElementsAre checks the order of the chain
// as well as which districts are open.
std::vector<int> UnlockedIds(Level& level) {
    std::vector<int> ids;
    for (const auto& d : level.Districts) {
        if (d->Unlocked)
            ids.push_back(d->Id());
    }
    return ids;
}

TEST(LevelChain, FreshLevelUnlocksTheFirstDistrictAndOffersTheNext) {
    CityWorld world;
    Level& level = world.Load();
    std::vector<District*> unlocked;
    // The listener has to be in place before Initialize, because district 0 is unlocked inside
    // that call and a later listener would hear nothing.
    level.OnDistrictUnlocked.Add([&](District& d) { unlocked.push_back(&d); });

    const LevelInitializationData found = level.Initialize();

    // The result describes what was stored before the call. It stays false although the same call
    // goes on to open district 0.
    EXPECT_FALSE(found.HaveUnlockedDistrict);
    EXPECT_FALSE(found.HaveUnlockedPoliceStation);
    EXPECT_THAT(UnlockedIds(level), ElementsAre(0));
    EXPECT_TRUE(world.Progress().GetDistrictUnlocked(0));
    for (const auto& w : world.DistrictAt(0).AttachedWaypoints)
        EXPECT_TRUE(w->Unlocked());
    EXPECT_FALSE(world.DistrictAt(1).AttachedWaypoints.front()->Unlocked());
    EXPECT_TRUE(world.DistrictAt(1).IsOfferedToUnlock());
    EXPECT_FALSE(world.DistrictAt(2).IsOfferedToUnlock()) << "only the next of the chain is offered";
    EXPECT_THAT(unlocked, ElementsAre(&world.DistrictAt(0)));
    EXPECT_THAT(world.states->openState.entered, ElementsAre(&world.StationAt(0)));
    // Unlocking a district leaves its station to the opening state.
    EXPECT_FALSE(world.StationAt(0).Unlocked);
    EXPECT_TRUE(world.StationAt(0).PoliceCars().empty());
}

TEST(LevelChain, RestoredLevelReopensStoredDistrictsWithTheirStationsAndCars) {
    CityWorld world;
    // Progress is stored before Load so that Initialize finds it. Level 12 with 2 stars is a
    // matching pair: the second star comes at level 10 and the third at level 20.
    world.Save([](ProgressService& p) {
        p.SetDistrictUnlocked(0);
        p.SetDistrictUnlocked(1);
        p.SetPoliceStationLevel(PoliceStationType::Classic, 12);
        p.SetPoliceStationStarsCount("Classic", 2);
    });
    Level& level = world.Load();
    int raised = 0;
    level.OnDistrictUnlocked.Add([&](District&) { ++raised; });

    const LevelInitializationData found = level.Initialize();

    EXPECT_TRUE(found.HaveUnlockedDistrict);
    EXPECT_TRUE(found.HaveUnlockedPoliceStation);
    EXPECT_THAT(UnlockedIds(level), ElementsAre(0, 1));
    EXPECT_TRUE(world.StationAt(0).Unlocked);
    EXPECT_TRUE(world.StationAt(1).Unlocked) << "a stored district always comes back open";
    // A station has one car more than it has stars. Station 0 has 2 stars and so 3 cars, station 1
    // has no stored stars and so 1 car, which makes the 4 counted below.
    EXPECT_EQ(world.StationAt(0).PoliceCars().size(), 3u);
    EXPECT_EQ(world.StationAt(1).PoliceCars().size(), 1u);
    EXPECT_FALSE(world.StationAt(2).Unlocked);
    EXPECT_FALSE(world.DistrictAt(1).IsOfferedToUnlock()) << "offered while restoring 0, then unlocked";
    EXPECT_TRUE(world.DistrictAt(2).IsOfferedToUnlock());
    // Restoring is silent: neither the level's event nor the opening state sees a stored district,
    // so nothing presents it to the player as newly opened.
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(world.states->openState.entered.empty());
    EXPECT_EQ(level.GetAllPoliceCarsCount(), 4);
}

// Unlocking twice raised OnUnlocked twice and offered the next district twice; initialising
// twice subscribed every district twice.
TEST(LevelChain, UnlockAndInitializeHappenOnce) {
    CityWorld world;
    Level& level = world.Load();
    const LevelInitializationData first = level.Initialize();
    const LevelInitializationData second = level.Initialize();
    EXPECT_EQ(second.HaveUnlockedDistrict, first.HaveUnlockedDistrict);
    // District 0 entered the opening state during the first call; a second entry here would mean
    // that the second call ran the chain again.
    EXPECT_EQ(world.states->openState.entered.size(), 1u);

    int levelRaised = 0;
    int districtRaised = 0;
    // This listener is added after both calls to Initialize. Had the level subscribed to district
    // 1 twice, the one unlock below would count 2 here while the district's own listener still
    // counted 1.
    level.OnDistrictUnlocked.Add([&](District&) { ++levelRaised; });
    world.DistrictAt(1).OnUnlocked.Add([&](District&) { ++districtRaised; });
    world.DistrictAt(1).Unlock();
    world.DistrictAt(1).Unlock();
    EXPECT_EQ(districtRaised, 1);
    EXPECT_EQ(levelRaised, 1);
    // One entry comes from district 0 during Initialize and one from district 1, whose second
    // Unlock adds none.
    EXPECT_EQ(world.states->openState.entered.size(), 2u);
    EXPECT_TRUE(world.DistrictAt(2).IsOfferedToUnlock());
}

TEST(LevelChain, OpeningStateOnlyWhileAllowed) {
    CityWorld world;
    Level& level = world.Load();
    // The switch must be off before Initialize, which already unlocks district 0 and would enter
    // the opening state for its station.
    level.SetPoliceStationOpeningAllowed(false);
    level.Initialize();
    world.DistrictAt(1).Unlock();
    EXPECT_TRUE(world.states->openState.entered.empty());
}

// Locked stations count in the total: one station of four at level 10 is 10 / 400.
TEST(LevelProgress, CountsEveryStationLockedOrNot) {
    struct Case {
        std::vector<int> levels;
        float progress;
    };
    // The second case works out as (100 + 50) / 400 = 0.375. No district is stored as unlocked, so
    // the levels count whether or not their station is open.
    for (const Case& c : {Case{{10, 0, 0, 0}, 1.0f / 40.0f}, Case{{100, 50, 0, 0}, 150.0f / 400.0f},
                          Case{{100, 100, 100, 100}, 1.0f}}) {
        CityWorld world;
        world.Save([&](ProgressService& p) {
            // The order of the types ties each number in a case to its station type, and the sum
            // is the same whichever station holds which level.
            const PoliceStationType types[] = {PoliceStationType::Classic,
                                               PoliceStationType::Motorcycle,
                                               PoliceStationType::Jeep, PoliceStationType::Swat};
            for (int i = 0; i < 4; ++i)
                p.SetPoliceStationLevel(types[i], c.levels[static_cast<std::size_t>(i)]);
        });
        Level& level = world.Load("City4");
        level.Initialize();
        EXPECT_FLOAT_EQ(level.LevelProgress(), c.progress) << c.levels[0] << ", " << c.levels[1];
    }
}

TEST(LevelProgress, FollowsEveryStationUpgrade) {
    CityWorld world;
    Level& level = world.Load("City4");
    level.Initialize();
    int raised = 0;
    // Listening starts after Initialize, so the count of ten belongs to the ten upgrades, and
    // UnlockHard is not expected to add to it.
    level.OnLevelProgressChanged.Add([&] { ++raised; });
    world.StationAt(0).UnlockHard();
    for (int i = 0; i < 10; ++i)
        world.StationAt(0).IncreaseLevel();
    EXPECT_EQ(raised, 10);
    EXPECT_FLOAT_EQ(level.LevelProgress(), 1.0f / 40.0f);
}

TEST(LevelMissionPoints, FreePointsOnlyOnUnlockedWaypoints) {
    CityWorld world;
    Level& level = world.Load();
    EXPECT_EQ(level.GetFreeMissionPoint(), nullptr) << "every point lies in a locked district";
    level.Initialize();
    const auto& points = world.DistrictAt(0).MissionPoints;
    // Either point of district 0 is a valid answer, so one call proves little. Twenty calls give
    // the choice room to stray into a locked district.
    for (int i = 0; i < 20; ++i) {
        MissionPoint* point = level.GetFreeMissionPoint();
        ASSERT_NE(point, nullptr);
        EXPECT_TRUE(point == points[0].Get() || point == points[1].Get());
    }
    // The other districts still have points, but their waypoints are locked, so with these two
    // busy the answer is null and not a point further down the chain.
    points[0]->IsBusy = true;
    points[1]->IsBusy = true;
    EXPECT_EQ(level.GetFreeMissionPoint(), nullptr);
}

TEST(LevelSwitches, SpeedEventsAlwaysAutoCollectOnlyWhenSwitchedOn) {
    CityWorld world;
    Level& level = world.Load();
    int speed = 0;
    int autoCollect = 0;
    level.OnSpeedMultiplierChanged.Add([&] { ++speed; });
    level.OnAutoCollectActivated.Add([&] { ++autoCollect; });
    // A multiplier of 1 changes no speed, yet both setters must still raise the event, which makes
    // two in all.
    level.SetCarsSpeedBoosterMultiplier(1);
    level.SetCarSpeedButtonMultiplier(1);
    level.SetAutoCollectTipsBooster(false);
    EXPECT_EQ(speed, 2);
    // Switching the booster off raises nothing; listeners hear only of the activation below.
    EXPECT_EQ(autoCollect, 0);
    level.SetAutoCollectTipsBooster(true);
    EXPECT_EQ(autoCollect, 1);
    EXPECT_TRUE(level.AutoCollectBoosterActivated());
}

TEST(LevelTravel, ResetsMoneyRaisesTheCityNumberAndLoadsIt) {
    CityWorld world;
    Level& level = world.Load();
    // The sum differs from the 30 expected afterwards, so money carried over to the next city or
    // added to its starting sum would show.
    world.Progress().SetMoney(BigAmount(5000.0));
    level.GoToNextLevel();
    EXPECT_EQ(world.Progress().Money(), BigAmount(30.0));
    EXPECT_EQ(world.Progress().LevelCount(), 2);
    EXPECT_EQ(world.game.loads, 1);
}

// The developer's raise gave cars to locked stations too.
TEST(LevelRaise, RaisesOpenStationsOnly) {
    CityWorld world;
    Level& level = world.Load();
    level.Initialize();
    // Only station 0 is opened. Station 1 stays locked and serves as the control, with level 0 and
    // no cars after the raise.
    world.StationAt(0).UnlockHard();
    level.RaiseOpenStationsToMaxLevel();
    EXPECT_TRUE(world.StationAt(0).IsMaxLevel());
    // Level 100 brings ten stars, and one car comes on top of the stars, hence 11.
    EXPECT_EQ(world.StationAt(0).PoliceCars().size(), 11u);
    EXPECT_EQ(world.StationAt(1).UpgradeLevel, 0);
    EXPECT_TRUE(world.StationAt(1).PoliceCars().empty());
    level.RaiseOpenStationsToMaxLevel();
    EXPECT_EQ(world.StationAt(0).UpgradeLevel, 100) << "nothing more at the maximum";
}

// Counts one step before each wait and never returns, so it ends only when its runner stops it.
// The counter is held by reference and must outlive the last step taken.
engine::Routine Forever(int& steps) {
    for (;;) {
        ++steps;
        co_await engine::NextFrame{};
    }
}

// Removing the level once stopped every routine of the process-wide runner: a scene load's
// wait, the playtime counter. It stops only what the level's runner started.
TEST(LevelRemove, StopsOnlyTheLevelsOwnRoutines) {
    CityWorld world;
    Level& level = world.Load();
    int own = 0;
    int other = 0;
    const engine::RoutineHandle ownRoutine = level.CoroutineRunner().StartCoroutine(Forever(own));
    const engine::RoutineHandle otherRoutine = world.runner->StartCoroutine(Forever(other));
    world.RunFrames(2);
    level.Remove();
    world.RunFrames(2);
    EXPECT_FALSE(ownRoutine.IsRunning());
    EXPECT_TRUE(otherRoutine.IsRunning());
    // The first step runs when the routine is started and one more in each frame. The level's
    // routine gets 1 + 2 = 3 and is stopped, the other one gets 1 + 2 + 2 = 5.
    EXPECT_EQ(own, 3);
    EXPECT_EQ(other, 5);
}

TEST(LevelEmpty, NoDistrictsIsAFreshLevelWithNothingToDo) {
    CityWorld world;
    world.Load();
    // A bare Level is built by hand beside the loaded one, since the loaded city has districts.
    // Construct has to come before Initialize, because it hands over the services.
    engine::GameObject& object = engine::GameObject::Create("Empty");
    Level& empty = object.AddComponent<Level>();
    empty.Construct(&world.Progress(), nullptr, world.states.get(), world.runner, &world.game,
                    nullptr);
    const LevelInitializationData found = empty.Initialize();
    EXPECT_FALSE(found.HaveUnlockedDistrict);
    // Without stations both the sum of levels and the possible maximum are 0, and the progress
    // must come out as 0 and not as the undefined 0 / 0.
    EXPECT_FLOAT_EQ(empty.LevelProgress(), 0);
    EXPECT_EQ(empty.GetFreeMissionPoint(), nullptr);
    EXPECT_EQ(empty.GetAllPoliceCarsCount(), 0);
}

}  // namespace
}  // namespace game::testing
