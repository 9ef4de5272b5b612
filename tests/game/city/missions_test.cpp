#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "framework/state_machine/game_state_machine.h"
#include "game/city/district.h"
#include "game/city/game_factory.h"
#include "game/city/gameplay_states.h"
#include "game/city/level.h"
#include "game/city/mission.h"
#include "game/city/mission_manager.h"
#include "game/city/mission_point.h"
#include "game/city/police_car.h"
#include "game/city/police_station.h"
#include "game/city/test_city.h"
#include "game/data/game_constants.h"
#include "game/data/progress_service.h"
#include "game/economy/collectable_income.h"
#include "support/city_harness.h"

namespace game {
namespace {

using testing::kFrame;
using testing::TestCity;

// Waiting, then driven to, executed and completed exactly once; or expired; or left without
// its car in the middle of the execution, which then fails (its ring: mission_markers_test).
TEST(Missions, LifeFromWaitingToCompletedOnce) {
    enum class Ending { Executed, Expired, CarDestroyed };
    struct Case {
        const char* name;
        Ending ending;
    };
    const Case cases[] = {{"executed", Ending::Executed},
                          {"expired", Ending::Expired},
                          {"car destroyed while executing", Ending::CarDestroyed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestCity fresh;
        fresh.city.Level().AlwaysSuccessMission = true;
        if (c.ending != Ending::Expired)
            fresh.Station0().Unlock();
        const BigAmount moneyBefore = fresh.city.Progress().Money();

        std::shared_ptr<Mission> mission = fresh.MissionAt(1);
        ASSERT_TRUE(mission);
        std::vector<bool> endings;
        mission->OnCompleted.Add([&](Mission&, bool success) { endings.push_back(success); });
        EXPECT_TRUE(fresh.Point(1).IsBusy);
        EXPECT_FLOAT_EQ(mission->ExistTimer, GameConstants::MissionExistTime - kFrame)
            << "the first step of the waiting timer runs inside the creation";
        EXPECT_FALSE(fresh.MissionAt(1)) << "a busy point makes no second mission";

        switch (c.ending) {
        case Ending::Executed:
            ASSERT_TRUE(fresh.RunUntil([&] { return mission->IsExecuting(); }, 60));
            EXPECT_EQ(mission->PoliceCar.Get(), &fresh.Car());
            ASSERT_TRUE(fresh.RunUntil([&] { return mission->IsCompleted(); },
                                       GameConstants::BaseMissionExecutionTime + 0.1));
            break;
        case Ending::Expired:
            ASSERT_TRUE(fresh.RunUntil([&] { return mission->IsCompleted(); },
                                       GameConstants::MissionExistTime + 0.1));
            break;
        case Ending::CarDestroyed:
            ASSERT_TRUE(fresh.RunUntil([&] { return mission->IsExecuting(); }, 60));
            fresh.city.RunFrames(91);
            fresh.Station0().RemoveAllPoliceCars();
            ASSERT_TRUE(fresh.RunUntil([&] { return mission->IsCompleted(); },
                                       GameConstants::BaseMissionExecutionTime));
            break;
        }
        fresh.city.RunFrames(91 * 2);
        const bool success = c.ending == Ending::Executed;
        EXPECT_EQ(endings, std::vector<bool>{success}) << "completed exactly once";
        EXPECT_FALSE(fresh.Point(1).IsBusy);
        EXPECT_EQ(fresh.Manager().ActiveSimpleMissionsCount(), 0);
        if (success)
            EXPECT_EQ(fresh.city.Progress().Money(), moneyBefore + BigAmount(8.0));
        else
            EXPECT_EQ(fresh.city.Progress().Money(), moneyBefore);
    }
}

TEST(Missions, TheOldestWaitingMissionWithoutACarIsServedFirst) {
    TestCity t;
    std::shared_ptr<Mission> older = t.MissionAt(0);
    std::shared_ptr<Mission> younger = t.MissionAt(1);
    EXPECT_EQ(t.Manager().GetActiveSimpleMission(), older);
    t.Station0().Unlock();
    t.city.RunFrames(1);
    ASSERT_EQ(older->PoliceCar.Get(), &t.Car()) << "the one car takes the older mission";
    EXPECT_EQ(t.Manager().GetActiveSimpleMission(), younger);
    t.Station0().RemoveAllPoliceCars();
    t.city.RunFrames(1);
    EXPECT_EQ(t.Manager().GetActiveSimpleMission(), older) << "a destroyed car counts as none";
}

// The income of the car's station, times the global income multiplier once more; dropped, but
// still shown, while money changes are refused.
TEST(Missions, ASuccessPaysTheIncomeWithItsMarker) {
    struct Case {
        const char* name;
        float globalMultiplier;
        bool moneyRefused;
        double paid;
        const char* shown;
    };
    const Case cases[] = {
        {"plain", 1.0f, false, 8, "<sprite=44> 8"},
        {"global multiplier counted twice", 1.5f, false, 18, "<sprite=44> 18"},
        {"money refused", 1.0f, true, 0, "<sprite=44> 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestCity fresh;
        fresh.city.Level().AlwaysSuccessMission = true;
        fresh.city.Level().SetIncomeGlobalUpgradeMultiplier(c.globalMultiplier);
        fresh.Station0().Unlock();
        fresh.city.Patrol();
        if (c.moneyRefused)
            fresh.city.Rest();
        const BigAmount before = fresh.city.Progress().Money();
        std::vector<MissionResult> results;
        fresh.Manager().OnSimpleMissionCompleted.Add(
            [&](SimpleMission&, const MissionResult& r) { results.push_back(r); });
        ASSERT_TRUE(fresh.RunUntil([&] { return !results.empty(); }, 120));
        EXPECT_TRUE(results[0].IsSuccess);
        const double income = 8.0 * c.globalMultiplier * c.globalMultiplier;
        EXPECT_NEAR(results[0].Money.ToDouble(), income, 1e-9);
        EXPECT_NEAR((fresh.city.Progress().Money() - before).ToDouble(), c.paid, 1e-9);
        std::vector<std::string> shown;
        for (IncomeMarker* marker : TestCity::Live<IncomeMarker>()) {
            if (auto* text = marker->GetGameObject().GetComponentInChildren<engine::Text>())
                shown.push_back(text->GetText());
        }
        EXPECT_EQ(shown, std::vector<std::string>{c.shown});
    }
}

TEST(Missions, AnExtraMissionWithoutACarFailsAfterThirtySeconds) {
    TestCity t;
    t.Station0().Unlock();
    const BigAmount before = t.city.Progress().Money();
    std::shared_ptr<ExtraMission> mission = t.Manager().ImplementExtraMission();
    ASSERT_TRUE(mission);
    EXPECT_EQ(mission->Reward, BigAmount(50.0)) << "five times the open station's cost of 10";
    EXPECT_EQ(t.Manager().GetActiveSimpleMission(), nullptr) << "cars never take extra missions";
    std::vector<bool> endings;
    mission->OnCompleted.Add([&](Mission&, bool success) { endings.push_back(success); });
    t.city.Advance(GameConstants::ExtraMissionExistTime + 0.1);
    EXPECT_EQ(endings, std::vector<bool>{false});
    EXPECT_TRUE(t.Manager().ActiveExtraMissions().empty());
    EXPECT_EQ(t.city.Progress().Money(), before);
    EXPECT_EQ(t.Station0().PoliceCars().size(), 1u) << "no station car is destroyed";
    EXPECT_FALSE(mission->MissionPoint->IsBusy);
}

// Sent its own car, an extra mission cannot expire, always succeeds once executed, pays its
// reward through the money burst and takes its car away.
TEST(Missions, AnExtraMissionWithItsCarPaysItsRewardAndEndsTheCar) {
    TestCity t;
    t.Station0().Unlock();
    t.city.Patrol();
    std::shared_ptr<ExtraMission> mission = t.Manager().ImplementExtraMission();
    ASSERT_TRUE(mission);
    PoliceCar* car = t.city.Factory().CreateExtraMissionPoliceCar();
    ASSERT_NE(car, nullptr);
    engine::Ref<PoliceCar> extraCar(car);
    car->AssignOnMission(mission);
    EXPECT_EQ(mission->ExistTimer, 0) << "no longer waiting";
    std::vector<bool> endings;
    mission->OnCompleted.Add([&](Mission&, bool success) { endings.push_back(success); });
    const double before = t.city.Progress().Money().ToDouble();
    t.city.Advance(GameConstants::ExtraMissionExistTime + 5);
    ASSERT_EQ(endings, std::vector<bool>{true});
    EXPECT_FALSE(extraCar) << "the extra mission's car goes with it";
    EXPECT_EQ(t.Station0().PoliceCars().size(), 1u);
    t.city.Advance(2);
    EXPECT_GE(t.city.Progress().Money().ToDouble() - before, 50 - 1e-9)
        << "the reward of 50, with whatever the station's missions paid meanwhile";
}

}  // namespace
}  // namespace game
