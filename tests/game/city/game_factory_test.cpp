/*
 * Checks how GameFactory makes police cars and simple missions, and what ties them to the loaded
 * level. The car tests use CityWorld, where each service is composed by hand; the mission tests
 * use the fuller CityHarness and borrow one mission point of the first district. Both kinds
 * initialise the level before creating anything, except where the district list is emptied on
 * purpose.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "city_world.h"
#include "game/city/mission.h"
#include "game/city/mission_point.h"
#include "framework/services/coroutine_runner.h"
#include "support/city_harness.h"

namespace game::testing {
namespace {

TEST(GameFactoryCars, EachStationTypeHasItsTemplate) {
    struct Row {
        PoliceStationType type;
        const char* path;
    };
    for (const Row& row : {Row{PoliceStationType::Classic, "Prefabs/PoliceCars/PoliceCarClassic"},
                           Row{PoliceStationType::Motorcycle, "Prefabs/PoliceCars/PoliceCarMotorcycle"},
                           Row{PoliceStationType::Jeep, "Prefabs/PoliceCars/PoliceCarJeep"},
                           Row{PoliceStationType::Swat, "Prefabs/PoliceCars/PoliceCarSwat"}}) {
        EXPECT_EQ(GameFactory::PoliceCarTemplatePath(row.type), row.path);
    }
}

TEST(GameFactoryCars, ACarIsWiredToTheSceneLoadedNow) {
    CityWorld world;
    Level& level = world.Load();
    level.Initialize();
    GameFactory& factory = *world.container.Single<GameFactory>();
    Waypoint* start = world.StationAt(1).InitialWaypoint();
    PoliceCar& swat = factory.CreatePoliceCar(PoliceStationType::Swat, start, &world.StationAt(1));
    EXPECT_EQ(swat.GetGameObject().Name(), "PoliceCarSwat");
    EXPECT_EQ(swat.Mover().CurrentWaypoint(), start);
    EXPECT_EQ(swat.PoliceStation.Get(), &world.StationAt(1));

    // The multiplier is set after the car was made, so the doubled speed shows that the level
    // reaches cars created later than itself.
    level.SetCarsSpeedBoosterMultiplier(2);
    EXPECT_FLOAT_EQ(swat.Mover().CurrentSpeed(), 2 * swat.Mover().BaseSpeed());

    // The car made before belongs to station 1, so getting station 0 here shows that the choice
    // does not follow the latest car.
    PoliceCar* extra = factory.CreateExtraMissionPoliceCar();
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->GetGameObject().Name(), "ExtraMissionPoliceCar");
    EXPECT_EQ(extra->PoliceStation.Get(), &world.StationAt(0)) << "district 0's station";
    EXPECT_EQ(extra->Mover().CurrentWaypoint(), world.StationAt(0).InitialWaypoint());
}

// With no first district to take a station from, the factory answers with null, which callers have
// to check.
TEST(GameFactoryCars, NoExtraMissionCarWithoutDistricts) {
    CityWorld world;
    world.Load();
    world.level->Districts.clear();
    EXPECT_EQ(world.container.Single<GameFactory>()->CreateExtraMissionPoliceCar(), nullptr);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// Drawn from the six simple kinds, never None, each about as often as the others.
TEST(GameFactoryMissions, SimpleMissionsDrawTheSixKindsEvenly) {
    siren::testing::CityHarness city({std::string(SIREN_TEST_DATA_DIR) + "/city"}, "City");
    // Set ahead of Initialize, so that it already holds while the level starts up.
    city.Level().SetPoliceStationOpeningAllowed(false);
    city.Level().Initialize();
    MissionPoint& point = *city.Level().Districts.front()->MissionPoints.front();
    std::map<MissionType, int> counts;
    // 600 draws over 6 kinds give 100 expected each, so the tolerance of 35 accepts 65 to 135. For
    // a fair draw the standard deviation is about 9, which puts the limits nearly four deviations
    // out.
    constexpr int kDraws = 600;
    for (int i = 0; i < kDraws; ++i) {
        const std::shared_ptr<SimpleMission> mission = city.Factory().CreateSimpleMission(&point);
        ASSERT_TRUE(mission);
        // No frame has run since the creation, so a positive timer means the factory itself
        // started the mission.
        EXPECT_GT(mission->ExistTimer, 0) << "made, then started";
        ++counts[mission->MissionType];
        // All the draws share one point, so each mission is ended before the next is made.
        mission->Abandon();
    }
    // Looked up with count, because operator[] would insert None and raise the size checked next
    // to 7.
    EXPECT_EQ(counts.count(MissionType::None), 0u);
    EXPECT_EQ(counts.size(), 6u);
    for (const auto& [type, count] : counts)
        EXPECT_NEAR(count, kDraws / 6, 35) << engine::EnumName(type);
}

// A mission's timers are the scene's: removing the level stops them, and nothing else the
// process-wide runner runs.
TEST(GameFactoryMissions, MissionTimersStopWithTheirLevel) {
    siren::testing::CityHarness city({std::string(SIREN_TEST_DATA_DIR) + "/city"}, "City");
    city.Level().SetPoliceStationOpeningAllowed(false);
    city.Level().Initialize();
    MissionPoint& point = *city.Level().Districts.front()->MissionPoints.front();
    const std::shared_ptr<SimpleMission> mission = city.Factory().CreateSimpleMission(&point);
    auto* runner = city.Single<kelvo::ICoroutineRunner>();
    int other = 0;
    // `other` is passed as a parameter and not captured: the lambda object dies at the end of this
    // statement, while parameters live on in the coroutine's frame.
    const engine::RoutineHandle elsewhere = runner->StartCoroutine([](int& steps) -> engine::Routine {
        for (;;) {
            ++steps;
            co_await engine::NextFrame{};
        }
    }(other));
    // Lets both routines run a few frames, so the timer is read in mid-course; after the removal,
    // as many frames must leave it unchanged.
    city.RunFrames(3);
    const float left = mission->ExistTimer;
    city.Level().Remove();
    city.RunFrames(3);
    EXPECT_FALSE(mission->ExistRoutine.IsRunning());
    EXPECT_FLOAT_EQ(mission->ExistTimer, left);
    // Stopping the timer is not an outcome: the mission stays uncompleted.
    EXPECT_FALSE(mission->IsCompleted());
    EXPECT_TRUE(elsewhere.IsRunning());
    // The routine loops forever and writes to a local, so it is stopped while `other` still
    // exists.
    runner->StopCoroutine(elsewhere);
}

}  // namespace
}  // namespace game::testing
