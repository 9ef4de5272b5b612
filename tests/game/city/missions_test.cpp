/*
 * Follows missions from their creation at a mission point to their end, and checks what the end
 * pays and leaves behind. A point makes a mission and becomes busy, the manager offers the oldest
 * one without a car, and a station's car drives there and executes it. Completion then reports
 * success or failure to listeners, frees the point and pays the reward. Extra missions go round
 * the station's cars and need one of their own. The last test renders the city off screen and
 * compares the pixels of a house before and after its missions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/raster/draw_list_executor.h"
#include "engine/backend/raster/raster_fonts.h"
#include "engine/draw/draw_list_builder.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "framework/state_machine/game_state_machine.h"
#include "game/city/camera_controller.h"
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
        // With this switch the success chance is 1. Otherwise the executed case would depend on a
        // chance below 1 and could end in failure.
        fresh.city.Level().AlwaysSuccessMission = true;
        // In the expired case the station stays locked and has no car, so nothing can reach the
        // mission before its waiting time runs out.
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
            // The drive has no fixed length, so the limit is generous. The limit on the execution
            // below is tight, at 0.1 over its nominal time, so an execution that runs long fails
            // the test.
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
            // The execution is well under way before the cars go, so the failure comes from losing
            // the car in the middle of the work and not on the way there.
            fresh.city.RunFrames(91);
            fresh.Station0().RemoveAllPoliceCars();
            ASSERT_TRUE(fresh.RunUntil([&] { return mission->IsCompleted(); },
                                       GameConstants::BaseMissionExecutionTime));
            break;
        }
        // The city runs on after the end, so that a second completion or a late payment would
        // still show up in the checks below.
        fresh.city.RunFrames(91 * 2);
        const bool success = c.ending == Ending::Executed;
        // The braces make a list with one element that holds the outcome, so the check covers both
        // the number of endings and their result.
        EXPECT_EQ(endings, std::vector<bool>{success}) << "completed exactly once";
        EXPECT_FALSE(fresh.Point(1).IsBusy);
        EXPECT_EQ(fresh.Manager().ActiveSimpleMissionsCount(), 0);
        // The 8 is the station's income at level 0 with all multipliers at 1. A mission that
        // expired or lost its car must leave the money untouched.
        if (success)
            EXPECT_EQ(fresh.city.Progress().Money(), moneyBefore + BigAmount(8.0));
        else
            EXPECT_EQ(fresh.city.Progress().Money(), moneyBefore);
    }
}

TEST(Missions, TheOldestWaitingMissionWithoutACarIsServedFirst) {
    TestCity t;
    // Both missions are made while the station is locked, so no car can take the first before the
    // second exists. Their age alone decides which is served first.
    std::shared_ptr<Mission> older = t.MissionAt(0);
    std::shared_ptr<Mission> younger = t.MissionAt(1);
    EXPECT_EQ(t.Manager().GetActiveSimpleMission(), older);
    t.Station0().Unlock();
    t.city.RunFrames(1);
    ASSERT_EQ(older->PoliceCar.Get(), &t.Car()) << "the one car takes the older mission";
    // The older mission is still active but already has a car, so the manager passes over it.
    // Asking for a mission does not remove it from the list.
    EXPECT_EQ(t.Manager().GetActiveSimpleMission(), younger);
    // Losing its car puts the older mission back in its place ahead of the younger one, not at the
    // end of the line.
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
    // In the second case the station's own income is 8 * 1.5 = 12, and the payment multiplies it
    // again: 12 * 1.5 = 18. In the last case nothing is paid although the marker shows 8.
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
        // Rest follows Patrol, so money changes are refused when the mission ends, while the
        // mission itself still runs to its end.
        if (c.moneyRefused)
            fresh.city.Rest();
        const BigAmount before = fresh.city.Progress().Money();
        std::vector<MissionResult> results;
        fresh.Manager().OnSimpleMissionCompleted.Add(
            [&](SimpleMission&, const MissionResult& r) { results.push_back(r); });
        // Running stops at the first result, so the change in money is a single payment and its
        // marker has not yet gone.
        ASSERT_TRUE(fresh.RunUntil([&] { return !results.empty(); }, 120));
        EXPECT_TRUE(results[0].IsSuccess);
        const double income = 8.0 * c.globalMultiplier * c.globalMultiplier;
        // The result carries the computed income even when the money is refused, so it is compared
        // with the formula and not with the paid amount.
        EXPECT_NEAR(results[0].Money.ToDouble(), income, 1e-9);
        EXPECT_NEAR((fresh.city.Progress().Money() - before).ToDouble(), c.paid, 1e-9);
        std::vector<std::string> shown;
        for (IncomeMarker* marker : TestCity::Live<IncomeMarker>()) {
            if (auto* text = marker->GetGameObject().GetComponentInChildren<engine::Text>())
                shown.push_back(text->GetText());
        }
        // The list has one entry, so a second marker with a text would fail the check just as a
        // wrong text would.
        EXPECT_EQ(shown, std::vector<std::string>{c.shown});
    }
}

TEST(Missions, AnExtraMissionWithoutACarFailsAfterThirtySeconds) {
    TestCity t;
    // The open station has a car that is free to drive, which shows that the mission fails because
    // cars pass it over and not for want of one.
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
    // The end of an extra mission takes away the car assigned to it. Here none was assigned, and
    // the station's car must not be taken instead.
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
    // This car comes from the factory and does not join the station's cars, whose number is still
    // 1 at the end.
    PoliceCar* car = t.city.Factory().CreateExtraMissionPoliceCar();
    ASSERT_NE(car, nullptr);
    // The reference turns empty when the car is destroyed. The plain pointer does not, so it must
    // not be used after the mission has ended.
    engine::Ref<PoliceCar> extraCar(car);
    car->AssignOnMission(mission);
    // Assigning a car clears the waiting timer at once. That is why the mission outlives its
    // normal waiting time further down.
    EXPECT_EQ(mission->ExistTimer, 0) << "no longer waiting";
    std::vector<bool> endings;
    mission->OnCompleted.Add([&](Mission&, bool success) { endings.push_back(success); });
    const double before = t.city.Progress().Money().ToDouble();
    // The time goes 5 past the point where a mission without a car would have failed, and the only
    // ending recorded by then must be a success.
    t.city.Advance(GameConstants::ExtraMissionExistTime + 5);
    ASSERT_EQ(endings, std::vector<bool>{true});
    EXPECT_FALSE(extraCar) << "the extra mission's car goes with it";
    EXPECT_EQ(t.Station0().PoliceCars().size(), 1u);
    // The reward arrives through the money burst and not at the moment of completion, so the city
    // runs a little longer before the money is read.
    t.city.Advance(2);
    EXPECT_GE(t.city.Progress().Money().ToDouble() - before, 50 - 1e-9)
        << "the reward of 50, with whatever the station's missions paid meanwhile";
}

// "#RRGGBB" of a pixel the renderer gives as 0xRRGGBBAA.
std::string Hex(std::uint32_t pixel) {
    // Eight characters hold the hash sign, six digits and the closing zero.
    char text[8];
    // The shift drops the alpha byte: 0x12AB34FF becomes 0x12AB34 and prints as #12AB34.
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(pixel >> 8));
    return text;
}

// The shipped city drawn as the player sees it, before a house's first mission and after a few
// of every kind: the house is back in its own colours (its walls, roof, door and windows), not
// in a grey of its own, however many missions it has seen.
TEST(Missions, AHouseGetsItsOwnColoursBackAfterEveryMission) {
    siren::testing::CityHarness city({}, "Level1");
    MissionPoint& point = *city.Level().Districts.front()->MissionPoints.front();
    const engine::Transform& house =
        point.GetGameObject().GetComponentInChildren<House>()->GetTransform();
    CameraController& controller = *city.Single<CameraController>();
    controller.MoveToTarget(&point.GetTransform());
    // The camera must have finished its move before the box is measured. The same box is used for
    // all pictures, so a camera still moving would make them differ without any change to the
    // house.
    city.Advance(CameraController::MoveToTargetDuration + 0.1);
    const engine::Camera& camera = *controller.Camera;

    // The house's box on the screen, from the top-left: every pixel of it is compared.
    int left = 1080, right = 0, top = 1920, bottom = 0;
    // The eight corners of a box 2.4 wide, 2.5 high and 2.4 deep are projected, and their smallest
    // and largest screen positions bound the house from whatever side the camera sees it.
    for (float x : {-1.2f, 1.2f})
        for (float y : {0.0f, 2.5f})
            for (float z : {-1.2f, 1.2f}) {
                const engine::Vector3 seen =
                    camera.WorldToScreenPoint(house.Position() + engine::Vector3{x, y, z});
                left = std::min(left, static_cast<int>(seen.x));
                right = std::max(right, static_cast<int>(seen.x));
                // Screen heights count from the bottom and picture rows from the top, so a height
                // of 1919 becomes row 0.
                top = std::min(top, 1919 - static_cast<int>(seen.y));
                bottom = std::max(bottom, 1919 - static_cast<int>(seen.y));
            }
    // This is checked before drawing, because the loops below read pixels at these bounds and must
    // stay inside the 1080 by 1920 picture.
    ASSERT_TRUE(left >= 0 && right < 1080 && top >= 0 && bottom < 1920 && left < right)
        << "the house is in view";

    engine::RasterFonts fonts;
    engine::OffscreenRenderer renderer(1080, 1920, fonts);
    // Runs one frame, so that a change of tint has reached the renderers, then builds a new draw
    // list and returns the box's pixels row by row. The row order is what lets an index be turned
    // back into a position.
    const auto draw = [&] {
        city.RunFrames(1);
        engine::DrawList list;
        engine::DrawSettings settings;
        settings.width = 1080;
        settings.height = 1920;
        engine::BuildWorldPass(list, camera, settings);
        renderer.Draw(list);
        std::vector<std::uint32_t> pixels;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                pixels.push_back(renderer.Pixel(x, y));
        return pixels;
    };
    // "" when the pictures match, else how many pixels differ and the first of them.
    const auto difference = [&](const std::vector<std::uint32_t>& now,
                                const std::vector<std::uint32_t>& was) {
        std::size_t count = 0, first = 0;
        // The loop runs from the end to the start, so the last mismatch it stores is the first one
        // in the picture. Testing before the decrement keeps the unsigned index from wrapping
        // below 0.
        for (std::size_t i = now.size(); i-- > 0;)
            if (now[i] != was[i]) {
                ++count;
                first = i;
            }
        if (count == 0)
            return std::string();
        // The width turns an index back into a position: in a box 10 pixels wide, index 25 lies in
        // row 2 at column 5.
        const int width = right - left + 1;
        return std::to_string(count) + " of " + std::to_string(now.size()) +
               " pixels differ; the first, at (" +
               std::to_string(left + static_cast<int>(first) % width) + ", " +
               std::to_string(top + static_cast<int>(first) / width) + "), is " + Hex(now[first]) +
               " instead of " + Hex(was[first]);
    };
    // This picture is taken before the house has had a mission and is the reference for all
    // rounds, so a small drift in each round would add up and show.
    const std::vector<std::uint32_t> own = draw();

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::shared_ptr<Mission> simple = point.ImplementMission();
        ASSERT_TRUE(simple);
        // Without this check the comparison after the mission could pass simply because the tint
        // never showed in the picture.
        EXPECT_NE(difference(draw(), own), "") << "a mission tints the house";
        // Missions are ended by hand, without a car. Simple ones succeed in rounds 0 and 2 and
        // fail in round 1, extra ones the other way round, so both kinds are seen with both
        // outcomes.
        simple->Complete(round % 2 == 0);
        EXPECT_EQ(difference(draw(), own), "") << "after a simple mission";
        std::shared_ptr<Mission> extra = point.ImplementExtraMission();
        ASSERT_TRUE(extra);
        EXPECT_NE(difference(draw(), own), "") << "an extra mission tints the house";
        extra->Complete(round % 2 == 1);
        EXPECT_EQ(difference(draw(), own), "") << "after an extra mission";
    }
}

}  // namespace
}  // namespace game
