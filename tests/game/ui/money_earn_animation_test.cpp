/*
 * Checks how an earned amount is split over the icons of a burst and paid into the player's
 * progress. Two tests call the static share functions on their own. The rest run the service in a
 * test world: a spawn takes a burst from a pool, the world's frames move it, and each landing icon
 * adds its share to ProgressService. A finished burst goes inactive and can be spawned again. The
 * world must be stepped for anything to be paid, so the tests advance 1.5 s, past the 1.35 s a
 * money burst lasts.
 */
#include "game/ui/money/money_earn_animation_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/prefs/key_value_store.h"
#include "engine/scene/game_object.h"
#include "engine/test_world.h"
#include "framework/container/dependency_container.h"
#include "framework/services/resource_provider.h"
#include "game/data/progress_service.h"
#include "game/ui/hud/resources_canvas_service.h"
#include "support/app_classes.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

TEST(MoneyShares, GemsSharesAddUpToTheAmountWhateverTheIconCount) {
    struct Case {
        int earn, icons;
        std::vector<int> shares;
    };
    // The expected shares are differences of rounded-down running totals. For 2 over 5 the totals
    // after each icon are 0, 0, 1, 1, 2, which gives 0, 0, 1, 0, 1; with fewer gems than icons
    // some icons carry nothing.
    const Case cases[] = {
        {2, 5, {0, 0, 1, 0, 1}},
        {7, 5, {1, 1, 2, 1, 2}},
        {10, 5, {2, 2, 2, 2, 2}},
        {0, 5, {0, 0, 0, 0, 0}},
        {3, 1, {3}},
        {1, 10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.earn << " over " << c.icons);
        std::vector<int> shares;
        for (int i = 0; i < c.icons; ++i)
            shares.push_back(MoneyEarnAnimation::GemsShare(c.earn, c.icons, i));
        EXPECT_EQ(shares, c.shares);
        // Equality with the table already fixes the sum; this also catches a row whose own numbers
        // do not add up to its amount.
        EXPECT_EQ(std::accumulate(shares.begin(), shares.end(), 0), c.earn);
    }
}

TEST(MoneyShares, MoneySharesAreEqualButTheLastWhichIsTheRest) {
    struct Case {
        double earn;
        int icons;
        double share, last;
    };
    // In the last row a third has no exact double, so the last icon gets what is left after two
    // thirds are subtracted, not a third computed afresh.
    const Case cases[] = {
        {1000, 10, 100, 100},
        {250, 4, 62.5, 62.5},
        {10, 4, 2.5, 2.5},
        {1, 3, 1.0 / 3, 1 - 2 * (1.0 / 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.earn << " over " << c.icons);
        // Stops one short of the last icon, which is checked separately below against the
        // remainder.
        for (int i = 0; i + 1 < c.icons; ++i)
            EXPECT_DOUBLE_EQ(MoneyEarnAnimation::MoneyShare(BigAmount(c.earn), c.icons, i).ToDouble(), c.share);
        EXPECT_DOUBLE_EQ(
            MoneyEarnAnimation::MoneyShare(BigAmount(c.earn), c.icons, c.icons - 1).ToDouble(),
            c.last);
    }
}

// The service over tests/data/popups: money bursts of 10 icons, gems bursts of 5, a resource
// bar whose two icons stand at the top of the screen.
class MoneyBursts : public ::testing::Test {
protected:
    MoneyBursts()
        : library(std::string(SIREN_TEST_DATA_DIR) + "/popups", siren::testing::AppClasses()),
          store(engine::KeyValueStore::InMemory()) {
        // The library must be current before the prefabs are loaded further down.
        engine::ContentLibrary::SetCurrent(&library);
        progress = std::make_unique<ProgressService>(nullptr, *store);
        // Starting from zero lets the tests read the money held as the sum of the credits.
        progress->SetMoney(BigAmount(0));
        GameObject& bar = GameObject::Create("ResourcesCanvas");
        resourcesCanvas = &bar.AddComponent<ResourcesCanvasService>();
        GameObject& money = GameObject::Create("MoneyIcon", &bar);
        money.GetTransform().SetPosition({300, 1800, 0});
        GameObject& gems = GameObject::Create("GemsIcon", &bar);
        gems.GetTransform().SetPosition({700, 1800, 0});
        resourcesCanvas->MoneyIcon = &money.GetTransform();
        resourcesCanvas->GemsIcon = &gems.GetTransform();
        service = std::make_unique<MoneyEarnAnimationService>(
            &resources, resources.Load<MoneyEarnAnimation>("Prefabs/MoneyBurst"),
            resources.Load<MoneyEarnAnimation>("Prefabs/GemsBurst"), &container, nullptr,
            resourcesCanvas, progress.get());
    }
    // The body runs before the members are destroyed, so the global pointer is cleared while the
    // library still exists.
    ~MoneyBursts() override { engine::ContentLibrary::SetCurrent(nullptr); }

    // The argument true takes in inactive objects, so bursts waiting in a pool are counted along
    // with those playing.
    std::vector<MoneyEarnAnimation*> Bursts() const {
        return service->CanvasObject()->GetComponentsInChildren<MoneyEarnAnimation>(true);
    }
    int Playing() const {
        int n = 0;
        for (MoneyEarnAnimation* b : Bursts())
            n += b->IsPlaying() ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order: the service goes before the progress, container and
    // resources it was given, the progress before its store, and the world last.
    engine::testing::TestWorld world;
    engine::ContentLibrary library;
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<ProgressService> progress;
    kelvo::ResourceProvider resources;
    kelvo::DependencyContainer container;
    ResourcesCanvasService* resourcesCanvas;
    std::unique_ptr<MoneyEarnAnimationService> service;
};

TEST_F(MoneyBursts, TenIconsFor1000Credit100EachAndTheBurstCompletesAt1_35s) {
    struct Credit {
        double at;
        double money;
        float pulse;
    };
    std::vector<Credit> credits;
    const double frame = world.engine.FixedDeltaTime();
    double now = 0;
    // Subscribed after the fixture set the money to zero, so that change is not among the credits.
    // The icon's scale is read inside the callback, at the very moment of payment.
    progress->OnMoneyChanged.Add([&] {
        credits.push_back({now, progress->Money().ToDouble(),
                           resourcesCanvas->MoneyIcon->LocalScale().x});
    });
    service->SpawnMoneyEarnAnimation({540, 500, 0}, BigAmount(1000));
    ASSERT_EQ(Playing(), 1);
    MoneyEarnAnimation* burst = nullptr;
    // The service does not hand back the burst it started, so it is picked out as the one that is
    // playing; the assertion above makes that unique.
    for (MoneyEarnAnimation* b : Bursts())
        burst = b->IsPlaying() ? b : burst;
    bool completed = false;
    double completedAt = 0;
    burst->OnPlayingCompleted.Add([&](MoneyEarnAnimation*) {
        completed = true;
        completedAt = now;
    });
    while (now < 1.5) {
        // The clock moves before the frame runs, so callbacks record the time at the end of their
        // frame.
        now += frame;
        world.RunFrames(1);
    }
    // Must stop the test on failure, since credits.back() below needs at least one entry.
    ASSERT_EQ(credits.size(), 10u);
    for (std::size_t i = 0; i < credits.size(); ++i) {
        SCOPED_TRACE(i);
        // The recorded money is a running total: 100 after the first icon, 300 after the third,
        // 1000 after the tenth.
        EXPECT_DOUBLE_EQ(credits[i].money, 100.0 * static_cast<double>(i + 1));
        // Icon i lands at 1.25 + 0.01 i s, within the frame that passes it.
        EXPECT_NEAR(credits[i].at, 1.25 + 0.01 * static_cast<double>(i), frame + 1e-9);
        EXPECT_FLOAT_EQ(credits[i].pulse, 1.25f);
    }
    ASSERT_TRUE(completed);
    EXPECT_NEAR(completedAt, 1.35, frame + 1e-9);
    // The last icon is due at 1.25 + 0.09 = 1.34 s, just ahead of completion at 1.35 s; both may
    // fall in one frame, hence equality is allowed.
    EXPECT_GE(completedAt, credits.back().at);
    EXPECT_FALSE(burst->IsPlaying());
    EXPECT_FALSE(burst->GetGameObject().ActiveSelf()) << "back in its pool";
}

TEST_F(MoneyBursts, TwoGemsOverFiveIconsCreditBothGems) {
    progress->SetGems(0);
    // The five shares are 0, 0, 1, 0, 1, so plain division, which gives 0 for each icon, would pay
    // nothing.
    service->SpawnGemsEarnAnimation({540, 500, 0}, 2);
    world.Advance(1.5);
    EXPECT_EQ(progress->Gems(), 2);
}

// Gems at the top of the int range overflowed with the next pickup; they stay at the top.
TEST_F(MoneyBursts, GemsAtTheTopOfTheIntRangeStayThere) {
    progress->SetGems(std::numeric_limits<int>::max() - 1);
    // Five gems over five icons is one each: the first brings the count to the maximum, and the
    // other four must leave it there.
    service->SpawnGemsEarnAnimation({540, 500, 0}, 5);
    world.Advance(1.5);
    EXPECT_EQ(progress->Gems(), std::numeric_limits<int>::max());
}

TEST_F(MoneyBursts, APlayWhileTheBurstPlaysIsIgnoredAndCreditsNothing) {
    // Plays a pooled burst directly, without the service, so the test has to activate it and
    // supply its own credit callback.
    MoneyEarnAnimation* burst = Bursts().front();
    burst->GetGameObject().SetActive(true);
    BigAmount credited;
    auto add = [&](BigAmount step) { credited += step; };
    burst->Play(BigAmount(1000), add);
    world.Advance(0.5);
    // Comes while the first play is still under way. Had it been taken up, the total below would
    // differ from 1000.
    burst->Play(BigAmount(5000), add);
    world.Advance(1.5);
    EXPECT_DOUBLE_EQ(credited.ToDouble(), 1000);
    burst->Play(BigAmount(5000), add);
    world.Advance(1.5);
    EXPECT_DOUBLE_EQ(credited.ToDouble(), 6000) << "a finished burst plays again";
}

TEST_F(MoneyBursts, TwentyFiveBurstsAtOnceGrowTheMoneyPoolByFiveAndAllPay) {
    ASSERT_EQ(Bursts().size(), 25u) << "20 money and 5 gems bursts made in advance";
    // The money pool starts with 20, so the last five spawns find none free and the total goes
    // from 25 to 30.
    for (int i = 0; i < 25; ++i)
        service->SpawnMoneyEarnAnimation({540, 500, 0}, BigAmount(10));
    EXPECT_EQ(Bursts().size(), 30u);
    EXPECT_EQ(Playing(), 25);
    world.Advance(1.5);
    EXPECT_EQ(Playing(), 0);
    EXPECT_NEAR(progress->Money().ToDouble(), 250, 1e-9);
    // Released bursts are reused: another 25 make nothing new.
    for (int i = 0; i < 25; ++i)
        service->SpawnMoneyEarnAnimation({540, 500, 0}, BigAmount(10));
    // The 30 are now 25 money and 5 gems bursts, so a further 25 money bursts fit exactly.
    EXPECT_EQ(Bursts().size(), 30u);
}

}  // namespace
}  // namespace game
