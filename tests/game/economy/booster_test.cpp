/*
 * Tests boosters, the service that runs them and the house that offers one, in a loaded and
 * initialised city world. The fixture collects the boosters reported by the service's two events,
 * and the tests move time on and compare flags, level values and those two lists. A booster's
 * effect is read back from the level, not from the booster. Tests that depend on a booster waiting
 * to be used first run two frames, since availability is only expected after that.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "../city/city_world.h"
#include "game/economy/booster.h"

namespace game::testing {
namespace {

class BoosterFixture : public ::testing::Test {
protected:
    BoosterFixture() {
        world.Load();
        world.level->Initialize();
        // Both lists keep the order and the repeats of the events, so ElementsAre(income) fails on
        // a second report as well as on a missing one.
        world.Boosters().OnBoosterDeactivated.Add([this](Booster* b) { deactivated.push_back(b); });
        world.Boosters().OnBoosterBecomeAvailable.Add([this](Booster* b) { available.push_back(b); });
    }
    Booster* Named(std::string_view name) {
        return world.Asset<Booster>("ScriptableObjects/Boosters/" + std::string(name));
    }
    BoosterHouse& Bank() { return *world.level->BoosterHouses.front(); }

    CityWorld world;
    std::vector<Booster*> deactivated;
    std::vector<Booster*> available;
};

// Active 60 s, cooldown 120 s, both from the activation: the booster ends after a minute and
// may run again two minutes after it started.
TEST_F(BoosterFixture, ActiveTimeAndCooldownRunFromTheActivation) {
    Booster* income = Named("IncomeBooster");
    world.RunFrames(2);
    ASSERT_TRUE(income->IsAvailableToActivate) << "a fresh booster becomes available at once";
    // Drops the report from the first frames; the list checked at the end then holds only what the
    // cooldown's end adds.
    available.clear();

    world.Boosters().ActivateBooster(income);
    EXPECT_FLOAT_EQ(world.level->IncomeBoosterMultiplier(), 2);
    EXPECT_FALSE(income->IsAvailableToActivate);
    // The steps add up to 59.9, 60.1, 119.9 and 120.1 seconds after the activation, so each limit
    // is checked just before and just after it.
    world.Advance(59.9);
    EXPECT_TRUE(income->IsActive);
    world.Advance(0.2);
    EXPECT_FALSE(income->IsActive);
    EXPECT_THAT(deactivated, ::testing::ElementsAre(income));
    EXPECT_FLOAT_EQ(world.level->IncomeBoosterMultiplier(), 1);
    world.Advance(59.8);
    EXPECT_FALSE(income->IsAvailableToActivate);
    EXPECT_TRUE(available.empty());
    world.Advance(0.2);
    EXPECT_TRUE(income->IsAvailableToActivate);
    EXPECT_THAT(available, ::testing::ElementsAre(income));
    EXPECT_THAT(deactivated, ::testing::ElementsAre(income)) << "one end per activation";
}

// The cooldown may end first: the booster is then active and available at once.
TEST_F(BoosterFixture, ACooldownShorterThanTheEffect) {
    Booster* success = Named("SuccessChanceBooster");
    world.Boosters().ActivateBooster(success);
    // At 5.1 s the cooldown is over while the effect still runs; at 10.1 s the effect has ended
    // too.
    world.Advance(5.1);
    EXPECT_TRUE(success->IsActive);
    EXPECT_TRUE(success->IsAvailableToActivate);
    world.Advance(5);
    EXPECT_FALSE(success->IsActive);
}

TEST_F(BoosterFixture, EachKindSetsItsLevelValueAndPutsItBack) {
    // The same predicate must hold after the activation and fail after the deactivation, so one
    // entry covers both directions for its booster.
    struct Kind {
        const char* name;
        std::function<bool(const Level&)> applied;
    };
    const Kind kinds[] = {
        {"AutoCollectTipsBooster", [](const Level& l) { return l.AutoCollectBoosterActivated(); }},
        {"CarsSpeedBooster", [](const Level& l) { return l.CarsSpeedBoosterMultiplier() == 2; }},
        {"IncomeBooster", [](const Level& l) { return l.IncomeBoosterMultiplier() == 2; }},
        {"SuccessChanceBooster", [](const Level& l) { return l.SuccessChanceBoosterActivated(); }},
    };
    for (const Kind& kind : kinds) {
        Booster* booster = Named(kind.name);
        world.Boosters().ActivateBooster(booster);
        EXPECT_TRUE(kind.applied(*world.level)) << kind.name;
        booster->Deactivate();
        EXPECT_FALSE(kind.applied(*world.level)) << kind.name;
    }
    // The predicates only compare with 2 and would also turn false at 0 or 3; these checks pin the
    // restored multiplier to 1.
    EXPECT_FLOAT_EQ(world.level->CarsSpeedBoosterMultiplier(), 1);
    EXPECT_FLOAT_EQ(world.level->IncomeBoosterMultiplier(), 1);
}

// Boosters are shared assets; the next level's service starts them all stopped.
TEST_F(BoosterFixture, ANewServiceStartsWithNothingRunning) {
    Booster* income = Named("IncomeBooster");
    world.Boosters().ActivateBooster(income);
    world.Advance(1);
    // Built while the booster is still running under the world's own service, so the reset seen
    // below comes from this constructor.
    BoosterService next(world.runner, world.container.Single<kelvo::IResourceProvider>(),
                        &world.container, nullptr);
    EXPECT_FALSE(income->IsActive);
    EXPECT_FLOAT_EQ(income->ActiveTimer, 0);
    EXPECT_FLOAT_EQ(income->CooldownTimer, 0);
    next.Remove();
}

TEST_F(BoosterFixture, ALockedHouseHearsTapsButOffersNothing) {
    int clicks = 0;
    Bank().OnClicked.Add([&] { ++clicks; });
    world.RunFrames(2);
    // The click event fires although the house is locked; the lock only shows in the missing
    // bounce.
    Bank().HandleClick();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Bank().IsBouncing());
    EXPECT_FALSE(Bank().IsUnlocked());
}

TEST_F(BoosterFixture, AnUnlockedHouseBouncesWhileItsBoosterWaits) {
    world.RunFrames(2);  // the booster becomes available
    Bank().Unlock();
    EXPECT_TRUE(Bank().IsBouncing());
    world.Boosters().ActivateBooster(Named("CarsSpeedBooster"));
    EXPECT_TRUE(Bank().IsBouncing()) << "another booster's activation is not this house's";
    world.Boosters().ActivateBooster(Bank().Booster);
    EXPECT_FALSE(Bank().IsBouncing());
    // After this the clock stands at 0.3, 60.3 and 120.3 seconds from the activation: effect
    // running, effect over, booster on offer again.
    world.Advance(0.3);
    EXPECT_TRUE(Bank().ActivatedPs()->GetGameObject().ActiveSelf());
    world.Advance(60);
    EXPECT_FALSE(Bank().ActivatedPs()->GetGameObject().ActiveSelf());
    EXPECT_FALSE(Bank().IsBouncing());
    world.Advance(60);
    EXPECT_TRUE(Bank().IsBouncing()) << "available again";
}

}  // namespace
}  // namespace game::testing
