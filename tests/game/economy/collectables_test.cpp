/*
 * Tests the tips that a successful mission drops at its point, from the drop to the payment.
 * TipsCity opens one station, makes missions succeed and tips certain, and records what the
 * collectable service spawns. A test finishes a mission, lets the pickup's hop play out, collects
 * it by tap or by the auto-collect booster, and then compares the player's money and the floating
 * texts. The money has to be read after the mission has paid and before the pickup is collected,
 * or the difference would include the mission's own income.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "game/city/test_city.h"
#include "game/city/waypoint.h"
#include "game/data/progress_service.h"
#include "game/economy/collectable_income.h"
#include "game/economy/collectable_service.h"
#include "game/economy/pickups.h"

namespace game {
namespace {

using testing::TestCity;

// A city whose open station drops tips after every success.
class TipsCity : public TestCity {
public:
    TipsCity() {
        city.Level().AlwaysSuccessMission = true;
        Station0().Unlock();
        Station0().SetTipsChanceAdditionalValue(1);
        // A collectable that is not a Tips is recorded as a null pointer by the dynamic_cast, so
        // the size of the list still counts it.
        city.Single<CollectableService>()->OnCollectableSpawned.Add(
            [this](ICollectable& c) { spawned.push_back(dynamic_cast<Tips*>(&c)); });
    }

    // Ends a mission at `point` as `success`, with the station's car as its car.
    void Finish(int point, bool success) {
        std::shared_ptr<Mission> mission = MissionAt(point);
        // The car is assigned before the mission completes, so the mission already has its car
        // when its result is handled.
        mission->AssignPoliceCar(&Car());
        mission->Complete(success);
    }
    // Reads the texts of the live income objects; one without a text child is passed over, so the
    // size of the result is the number of texts showing.
    std::vector<std::string> FloatingTexts() const {
        std::vector<std::string> texts;
        for (CollectableIncome* income : TestCity::Live<CollectableIncome>()) {
            if (auto* text = income->GetGameObject().GetComponentInChildren<engine::Text>())
                texts.push_back(text->GetText());
        }
        return texts;
    }

    std::vector<Tips*> spawned;
};

TEST(Collectables, TipsDropAfterSuccessesOnlyOneAPoint) {
    TipsCity t;
    t.Finish(0, false);
    EXPECT_TRUE(t.spawned.empty()) << "a failure drops nothing";
    t.Finish(0, true);
    ASSERT_EQ(t.spawned.size(), 1u);
    // The waypoint's reference decides whether another drop may happen: while it is set, a further
    // success spawns nothing, and collecting clears it.
    Waypoint& waypoint = *t.Point(0).Waypoint;
    EXPECT_EQ(waypoint.ContainedCollectable.Get(), t.spawned[0]);
    t.Finish(0, true);
    EXPECT_EQ(t.spawned.size(), 1u) << "the point's waypoint still holds one";
    t.spawned[0]->HandleClick();
    EXPECT_FALSE(waypoint.ContainedCollectable) << "collecting frees the waypoint";
    t.Finish(0, true);
    EXPECT_EQ(t.spawned.size(), 2u);
}

// Auto-collect takes a pickup when its hop ends if it runs then, or at its next activation;
// either way a pickup pays once, between 0.05 and 2 times its station's income, through the
// money burst.
TEST(Collectables, APickupIsCollectedOnceByTapOrAutoCollect) {
    enum class Way { AutoCollectRunning, AutoCollectLater, TappedTwice };
    struct Case {
        const char* name;
        Way way;
    };
    const Case cases[] = {{"auto-collect running", Way::AutoCollectRunning},
                          {"auto-collect switched on later", Way::AutoCollectLater},
                          {"tapped twice in one frame", Way::TappedTwice}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TipsCity t;
        // Switched on before the mission finishes, so the booster is already running when the hop
        // ends.
        if (c.way == Way::AutoCollectRunning)
            t.city.Level().SetAutoCollectTipsBooster(true);
        t.Finish(0, true);
        const double before = t.city.Progress().Money().ToDouble();  // the mission's 8 paid
        ASSERT_EQ(t.spawned.size(), 1u);
        engine::Ref<Tips> tips(t.spawned[0]);
        // The hop ends between 0.6 and 0.7 seconds: the pickup is still out at the first time, and
        // with auto-collect running it is gone at the second without a tap.
        t.city.Advance(0.6);
        EXPECT_TRUE(tips->GetGameObject().ActiveSelf()) << "still hopping";
        t.city.Advance(0.1);
        switch (c.way) {
        case Way::AutoCollectRunning:
            break;
        case Way::AutoCollectLater:
            t.city.Advance(5);
            EXPECT_TRUE(tips->GetGameObject().ActiveSelf()) << "waits for a tap or the booster";
            t.city.Level().SetAutoCollectTipsBooster(true);
            break;
        case Way::TappedTwice:
            // The second tap comes with no time passing between, when the pickup has already been
            // collected. A second payment would show as a second floating text below.
            tips->HandleClick();
            tips->HandleClick();
            break;
        }
        EXPECT_FALSE(tips->GetGameObject().ActiveSelf()) << "back in its pool";
        const std::vector<std::string> texts = t.FloatingTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].front(), '+');
        EXPECT_TRUE(texts[0].ends_with(" <sprite=44>")) << texts[0];
        // Two seconds let the payment arrive and the text fade, so both are checked only after
        // this.
        t.city.Advance(2);
        const double paid = t.city.Progress().Money().ToDouble() - before;
        // With a station income of 8 the payment lies between 0.05 × 8 = 0.4 and 2 × 8 = 16; the
        // 1e-9 absorbs rounding in the subtraction.
        EXPECT_GE(paid, 0.05 * 8 - 1e-9);
        EXPECT_LE(paid, 2.0 * 8 + 1e-9);
        EXPECT_EQ(t.FloatingTexts().size(), 0u) << "the text faded back into its pool";
    }
}

}  // namespace
}  // namespace game
