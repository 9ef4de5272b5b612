// The markers missions keep over their points, on the test city.
#include "game/ui/world/mission_markers.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/canvas_group.h"
#include "game/city/mission.h"
#include "game/city/test_city.h"
#include "game/data/game_constants.h"
#include "game/ui/world/world_ui_factory.h"

namespace game {
namespace {

using testing::TestCity;

// The ring shows the share of the execution time left; once the car is gone it keeps its last
// fill until the mission fails.
TEST(Missions, AnExecutionRingKeepsItsLastFillOnceTheCarIsGone) {
    TestCity t;
    t.Station0().Unlock();
    std::shared_ptr<Mission> mission = t.MissionAt(1);
    ASSERT_TRUE(mission);
    ASSERT_TRUE(t.RunUntil([&] { return mission->IsExecuting(); }, 60));
    t.city.RunFrames(91);
    auto* marker = dynamic_cast<ExecutionMarker*>(mission->ExecutionMarker.Get());
    ASSERT_NE(marker, nullptr);
    t.Station0().RemoveAllPoliceCars();
    t.city.RunFrames(1);
    const float fillLeft = marker->Fill();
    EXPECT_GT(fillLeft, 0.5f);
    EXPECT_LT(fillLeft, 1.0f);
    t.city.RunFrames(10);
    EXPECT_FLOAT_EQ(marker->Fill(), fillLeft) << "the ring keeps its last fill";
    ASSERT_TRUE(t.RunUntil([&] { return mission->IsCompleted(); },
                           GameConstants::BaseMissionExecutionTime));
}

TEST(Missions, APooledSuccessSignStartsSmallAndWhereItsTemplatePutsIt) {
    TestCity t;
    WorldUIFactory& factory = *t.city.Single<WorldUIFactory>();
    engine::Transform* target = &t.Point(0).GetTransform();
    MissionSuccessMarker& first = factory.CreateMissionSuccessMarker(target);
    const engine::Vector3 templateOffset = first.PositionOffset;
    EXPECT_EQ(first.GetTransform().LocalScale(), engine::Vector3::Zero());
    first.ShowSuccess();
    t.city.Advance(0.9);
    EXPECT_GT(first.PositionOffset.y, templateOffset.y) << "rising";
    t.city.Advance(0.5);
    ASSERT_FALSE(first.GetGameObject().ActiveSelf()) << "back in its pool";
    // The pool hands its copies out in turn; the first comes round again.
    MissionSuccessMarker* again = nullptr;
    for (int i = 0; i < 64 && again != &first; ++i)
        again = &factory.CreateMissionSuccessMarker(target);
    ASSERT_EQ(again, &first);
    EXPECT_EQ(first.GetTransform().LocalScale(), engine::Vector3::Zero());
    EXPECT_EQ(first.PositionOffset, templateOffset);
    auto* group = first.GetGameObject().GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
}

}  // namespace
}  // namespace game
