#include "game/city/gameplay_states.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/state_machine/game_state_machine.h"
#include "game/city/test_city.h"
#include "game/data/game_constants.h"
#include "game/data/progress_service.h"

namespace game {
namespace {

using testing::kFrame;
using testing::TestCity;

// Ends every running simple mission as a failure, outside patrolling so nothing tops up.
void ClearSimpleMissions(TestCity& t) {
    const auto running = t.Manager().ActiveSimpleMissions();
    for (const auto& mission : running)
        mission->Complete(false);
}

// Every entry makes one attempt per car: with 3 cars over the 2 points of the open district,
// the number of distinct points hit averages 2 × (1 − (1/2)³) = 1.75 (2 attempts would give
// 1.5, 4 would give 1.875).
TEST(CityPatrolling, EachEntryAttemptsOneMissionPerCar) {
    TestCity t;
    t.Station0().Unlock();
    for (int i = 0; i < 10; ++i)
        t.Station0().IncreaseLevel();
    ASSERT_EQ(t.city.Level().GetAllPoliceCarsCount(), 3);
    constexpr int kTrials = 400;
    int made = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        t.city.Rest();
        ClearSimpleMissions(t);
        t.city.Patrol();
        made += t.Manager().ActiveSimpleMissionsCount();
    }
    EXPECT_NEAR(static_cast<double>(made) / kTrials, 1.75, 0.06);
}

TEST(CityPatrolling, TopsUpOnlyWhenNoMissionIsLeftWaitingForACar) {
    struct Case {
        const char* name;
        int missionsBefore;  // at points 0 and then 1, none with a car
        int leastAfter, mostAfter;
    };
    const Case cases[] = {
        {"another still waits: nothing added", 2, 1, 1},
        {"the last one ended: one to three attempts", 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestCity t;
        t.city.Patrol();  // no open station, so no car and no attempt on entry
        ASSERT_EQ(t.Manager().ActiveSimpleMissionsCount(), 0);
        std::vector<std::shared_ptr<Mission>> missions;
        for (int i = 0; i < c.missionsBefore; ++i)
            missions.push_back(t.MissionAt(i));
        missions.front()->Complete(false);
        EXPECT_GE(t.Manager().ActiveSimpleMissionsCount(), c.leastAfter);
        EXPECT_LE(t.Manager().ActiveSimpleMissionsCount(), c.mostAfter);
    }
}

// The countdown runs only while switched on, from 120 s at every entry. An attempt shows as
// the countdown starting again, whether or not a point was free for it.
TEST(CityPatrolling, ExtraMissionsComeEveryTwoMinutesWhileSwitchedOn) {
    struct Case {
        const char* name;
        double switchedOnAt;  // seconds after the entry
        double firstAttemptAt;
    };
    const Case cases[] = {
        {"switched on at the entry", 0, 120},
        {"switched on 200 s later", 200, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestCity t;
        t.city.Patrol();
        auto& patrolling = t.city.StateMachine().GetState<CityPatrollingState>();
        EXPECT_FALSE(patrolling.GenerateExtraMissions) << "every entry switches it off";
        std::vector<double> attempts;
        double now = 0;
        float last = patrolling.ExtraMissionCountdown();
        const auto run = [&](double seconds) {
            for (const double end = now + seconds; now < end; now += kFrame) {
                t.city.RunFrames(1);
                if (patrolling.ExtraMissionCountdown() > last)
                    attempts.push_back(now + kFrame);
                last = patrolling.ExtraMissionCountdown();
            }
        };
        run(c.switchedOnAt);
        EXPECT_TRUE(attempts.empty()) << "the countdown stands still while switched off";
        patrolling.GenerateExtraMissions = true;
        run(c.firstAttemptAt - c.switchedOnAt + GameConstants::ExtraMissionInterval + 1);
        ASSERT_EQ(attempts.size(), 2u);
        // A frame to count down past zero and one to attempt, and the float sum of frames.
        EXPECT_NEAR(attempts[0], c.firstAttemptAt, 4 * kFrame);
        EXPECT_NEAR(attempts[1] - attempts[0], GameConstants::ExtraMissionInterval, 4 * kFrame);

        // Leaving and coming back: switched off, the countdown back at 120 s.
        t.city.Rest();
        t.city.Patrol();
        EXPECT_FALSE(patrolling.GenerateExtraMissions);
        EXPECT_FLOAT_EQ(patrolling.ExtraMissionCountdown(), GameConstants::ExtraMissionInterval);
        last = patrolling.ExtraMissionCountdown();
        run(300);
        EXPECT_EQ(attempts.size(), 2u);
    }
}

// When every attempt hits a point held by an extra mission, nothing would place a simple
// mission before the next upgrade; so patrolling tries again each second while none runs.
TEST(CityPatrolling, MissionsComeBackAfterEveryAttemptHitABusyPoint) {
    TestCity t;
    t.Station0().Unlock();
    while (t.Manager().ImplementExtraMission()) {
    }
    t.city.Patrol();
    ASSERT_EQ(t.Manager().ActiveSimpleMissionsCount(), 0);
    t.city.Advance(GameConstants::ExtraMissionExistTime - 1);
    EXPECT_EQ(t.Manager().ActiveSimpleMissionsCount(), 0) << "every point is still held";
    EXPECT_TRUE(t.RunUntil([&] { return t.Manager().ActiveSimpleMissionsCount() > 0; }, 3));
}

// Money changes work until patrolling is left for the first time, are refused from then until
// the next entry, and work again after it.
TEST(CityPatrolling, MoneyChangesAreRefusedOnlyBetweenAnExitAndTheNextEntry) {
    TestCity t;
    ProgressService& progress = t.city.Progress();
    const auto set = [&](double value) {
        progress.SetMoney(BigAmount(value));
        return progress.Money().ToDouble();
    };
    EXPECT_EQ(set(100), 100) << "before the first patrol";
    t.city.Patrol();
    EXPECT_EQ(set(200), 200);
    t.city.Rest();
    EXPECT_EQ(set(300), 200) << "after patrolling was left";
    EXPECT_FALSE(progress.TrySpendMoney(BigAmount(1.0)));
    t.city.Patrol();
    EXPECT_EQ(set(400), 400);
}

TEST(InitializeGameplay, InitialisesTheLevelOncePerScene) {
    TestCity t;  // entered the state once already
    int initialised = 0;
    t.city.Level().OnInitialized.Add([&] { ++initialised; });
    t.city.Initialize();
    EXPECT_EQ(initialised, 0);
    EXPECT_TRUE(t.District0().Unlocked);
}

}  // namespace
}  // namespace game
