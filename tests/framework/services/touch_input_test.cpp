/*
 * Plays scripted pointer and touch input to TouchInputService and checks the press state, the drag
 * in canvas units, and which city object a tap clicks. The City helper sets up a camera, a canvas
 * and boxes in front of the camera, all around the centre of a 1080 x 1920 screen. Input is queued
 * first and is read when a frame runs, so the order of input calls and RunFrames decides which
 * frame sees what.
 */
#include "framework/services/touch_input_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/test_world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace kelvo {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// This is a layer number; the service takes a mask, so it is given 1 << 8 = 256 while the boxes
// are given 8.
constexpr int kCityLayer = 8;

class Station : public engine::Component, public ITouchRaycastTarget {
public:
    // Counts calls instead of setting a flag, so a tap delivered twice would fail a test as well.
    void HandleClick() override { ++clicks; }
    int clicks = 0;
};

// A camera looking down +z at the screen's centre, the touch service on a canvas of the given
// reference width (so the scale factor is 1080 / width), and touch targets to put in front.
struct City {
    explicit City(float referenceWidth = 1080) {
        GameObject& eye = GameObject::Create("Camera");
        eye.GetTransform().SetPosition({0, 0, -10});
        // The service looks for the main camera when it handles a tap; without one it logs an
        // error.
        eye.AddComponent<engine::Camera>().IsMain = true;
        GameObject& ui = GameObject::Create("Touch");
        auto& canvas = ui.AddComponent<engine::Canvas>();
        // The height keeps the screen's 9:16 shape, so the scale is the same both ways: a width of
        // 540 gives 540 x 960 and a scale of 2.
        canvas.ReferenceResolution = {referenceWidth, referenceWidth * 16 / 9};
        touch = &ui.AddComponent<TouchInputService>(engine::Ref<engine::Canvas>(&canvas),
                                                    1 << kCityLayer);
    }

    // A box of side 2 at depth z (the camera is at -10), on `layer`, with a target if asked.
    Station* Box(float z, int layer, bool target, GameObject* parent = nullptr) {
        GameObject& o = GameObject::Create("Box", parent);
        o.GetTransform().SetPosition({0, 0, z});
        o.SetLayer(layer);
        o.AddComponent<engine::BoxCollider>().SetSize({2, 2, 2});
        return target ? &o.AddComponent<Station>() : nullptr;
    }

    // Presses at the centre, moves by each offset in a frame of its own, and releases where
    // the last move went; with `releaseWithLastMove` the last move comes in the release's frame.
    void Gesture(const std::vector<Vector2>& offsets, bool releaseWithLastMove = false) {
        engine::ScriptedInput input;
        input.Press(centre);
        world.RunFrames(1);
        Vector2 at = centre;
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            // Offsets count from the centre, not from the previous point: {3, 0} then {6, 0} ends
            // 6 pixels away, not 9.
            at = centre + offsets[i];
            input.MoveTo(at);
            // Skipping this frame leaves the last move queued, so the service sees it together
            // with the release. With no offsets the loop does nothing and the gesture is a press
            // and release at the centre.
            if (!(releaseWithLastMove && i + 1 == offsets.size()))
                world.RunFrames(1);
        }
        input.Release(at);
        world.RunFrames(1);
    }

    engine::testing::TestWorld world;
    TouchInputService* touch;
    // The middle of the screen, where the camera's axis passes through the boxes at x = y = 0.
    const Vector2 centre{540, 960};
};

TEST(TouchInput, ATapWithinFiveCanvasUnitsReachesTheTargetAndALongerDragDoesNot) {
    struct Case {
        const char* what;
        float referenceWidth;
        std::vector<Vector2> offsets;  // pixels
        bool releaseWithLastMove;
        int clicks;
    };
    // Offsets are in pixels but the limit is 5 canvas units, and 5 itself still counts: (3, 4) has
    // length 5. What is measured is the sum of the moves, so 6 out and 6 back gives 0 and is a
    // tap. In the last row the move must be added before the release is judged, or a 6-unit drag
    // would pass as a tap.
    const Case cases[] = {
        {"3 units of jitter", 1080, {{2, 1}, {3, 0}}, false, 1},
        {"exactly 5 units", 1080, {{3, 4}}, false, 1},
        {"a 6-unit drag", 1080, {{3, 0}, {6, 0}}, false, 0},
        {"out and back: the moves sum to nothing", 1080, {{6, 0}, {0, 0}}, false, 1},
        {"scale 2: 8 pixels are 4 units", 540, {{8, 0}}, false, 1},
        {"scale 2: 12 pixels are 6 units", 540, {{12, 0}}, false, 0},
        {"a 6-unit move that arrives with the release", 1080, {{6, 0}}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new city for each case, so the click count and the press state start from nothing.
        City city(c.referenceWidth);
        Station* station = city.Box(0, kCityLayer, true);
        city.Gesture(c.offsets, c.releaseWithLastMove);
        EXPECT_EQ(station->clicks, c.clicks);
        EXPECT_FALSE(city.touch->MousePressed());
        EXPECT_EQ(city.touch->TotalMouseDelta(), Vector2::Zero());
    }
}

TEST(TouchInput, TheDragIsReadPerFrameInCanvasUnitsUntilTheRelease) {
    City city(540);  // scale factor 2
    engine::ScriptedInput input;
    input.Press(city.centre);
    city.world.RunFrames(1);
    EXPECT_TRUE(city.touch->MousePressed());
    // The frame of the press only sets the starting point; movement counts from the next frame on.
    EXPECT_EQ(city.touch->MouseDelta(), Vector2::Zero());

    // (10, -4) pixels at scale 2 are (5, -2) units.
    input.MoveTo(city.centre + Vector2(10, -4));
    city.world.RunFrames(1);
    EXPECT_EQ(city.touch->MouseDelta(), Vector2(5, -2));
    // From (10, -4) to (30, -4) is 20 pixels, so this frame's delta is (10, 0) and the total is
    // (5, -2) + (10, 0) = (15, -2).
    input.MoveTo(city.centre + Vector2(30, -4));
    city.world.RunFrames(1);
    EXPECT_EQ(city.touch->MouseDelta(), Vector2(10, 0));
    EXPECT_EQ(city.touch->TotalMouseDelta(), Vector2(15, -2));
    // A frame without a move sets the frame's delta back to zero but keeps the total.
    city.world.RunFrames(1);
    EXPECT_EQ(city.touch->MouseDelta(), Vector2::Zero()) << "the pointer stood still";
    EXPECT_EQ(city.touch->TotalMouseDelta(), Vector2(15, -2));

    input.Release(city.centre + Vector2(30, -4));
    city.world.RunFrames(1);
    // The release clears the total in the same frame, so a reader that comes after that frame
    // finds nothing of the drag.
    EXPECT_FALSE(city.touch->MousePressed());
    EXPECT_EQ(city.touch->MouseDelta(), Vector2::Zero());
    EXPECT_EQ(city.touch->TotalMouseDelta(), Vector2::Zero());
    EXPECT_EQ(city.touch->ZoomDelta(), 0.0f);

    // With the pointer up nothing is read, wherever it goes.
    input.MoveTo(city.centre + Vector2(300, 0));
    city.world.RunFrames(1);
    EXPECT_FALSE(city.touch->MousePressed());
    EXPECT_EQ(city.touch->MouseDelta(), Vector2::Zero());
}

TEST(TouchInput, ATapReachesOnlyTheFirstColliderOnTheMaskAndOnlyItsOwnObject) {
    struct Case {
        const char* what;
        // Each case must set `other`, which is read without a check below; `expected` stays null
        // where no target should be clicked.
        void (*build)(City&, Station*& expected, Station*& other);
    };
    const Case cases[] = {
        {"a target outside the mask in front is passed through",
         [](City& c, Station*& expected, Station*& other) {
             // The box at -5 reaches from -6 to -4 and the one at 0 from -1 to 1, so from the
             // camera at -10 the first is clearly in front.
             other = c.Box(-5, 0, true);
             expected = c.Box(0, kCityLayer, true);
         }},
        {"a target outside the mask alone is not reached",
         [](City& c, Station*&, Station*& other) { other = c.Box(0, 0, true); }},
        {"a collider on the mask without a target in front stops the ray",
         [](City& c, Station*&, Station*& other) {
             // This collider is on the mask, so the ray ends at it although nothing there can be
             // clicked.
             c.Box(-5, kCityLayer, false);
             other = c.Box(0, kCityLayer, true);
         }},
        {"a target on the parent of the hit collider is not searched",
         [](City& c, Station*&, Station*& other) {
             GameObject& parent = GameObject::Create("Parent");
             other = &parent.AddComponent<Station>();
             // The child has the collider and the parent the target; only the object that was hit
             // is asked for one.
             c.Box(0, kCityLayer, false, &parent);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        City city;
        Station* expected = nullptr;
        Station* other = nullptr;
        c.build(city, expected, other);
        // A move of about 1.4 units is well under the limit, so the gesture is a tap and only the
        // raycast decides the result.
        city.Gesture({{1, 1}});
        if (expected) {
            EXPECT_EQ(expected->clicks, 1);
        }
        EXPECT_EQ(other->clicks, 0);
    }
}

TEST(TouchInput, APressThatAWidgetTakesNeverReachesTheCity) {
    City city;
    Station* station = city.Box(0, kCityLayer, true);
    GameObject& hud = GameObject::Create("Hud");
    hud.AddComponent<engine::Canvas>();
    GameObject& panel = GameObject::Create("Panel", &hud);
    auto& rect = panel.AddComponent<engine::RectTransform>();
    // Anchors from corner to corner and no extra size make the panel fill its canvas, so the press
    // at the centre falls on it.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    panel.AddComponent<engine::Image>();
    auto& button = panel.AddComponent<engine::Button>();
    int buttonClicks = 0;
    button.OnClick.Add([&] { ++buttonClicks; });

    engine::ScriptedInput input;
    input.Press(city.centre);
    city.world.RunFrames(1);
    // The service never starts a press that a widget took, so the release that follows cannot
    // become a tap.
    EXPECT_FALSE(city.touch->MousePressed());
    input.Release(city.centre);
    city.world.RunFrames(1);
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(station->clicks, 0);
}

TEST(TouchInput, DisablingMidPressDropsThePressSoItsReleaseIsNoTap) {
    City city;
    Station* station = city.Box(0, kCityLayer, true);
    engine::ScriptedInput input;
    input.Press(city.centre);
    input.MoveTo(city.centre + Vector2(2, 0));
    city.world.RunFrames(1);
    ASSERT_TRUE(city.touch->MousePressed());
    // Disabling clears the press and the total at once; the two checks below run before another
    // frame does.
    city.touch->SetEnabled(false);
    EXPECT_FALSE(city.touch->MousePressed());
    EXPECT_EQ(city.touch->TotalMouseDelta(), Vector2::Zero());
    city.touch->SetEnabled(true);
    // The finger has not been lifted in between, but a press from before the disabling is not
    // taken up again.
    input.MoveTo(city.centre + Vector2(40, 0));
    city.world.RunFrames(1);
    EXPECT_EQ(city.touch->MouseDelta(), Vector2::Zero()) << "not pressed since it came back";
    input.Release(city.centre + Vector2(40, 0));
    city.world.RunFrames(1);
    EXPECT_EQ(station->clicks, 0);

    city.Gesture({{1, 0}});
    EXPECT_EQ(station->clicks, 1) << "the next press is heard again";
}

TEST(TouchInput, ATapWithoutAMainCameraIsAnErrorAndStillEndsThePress) {
    City city;
    city.Box(0, kCityLayer, true);
    // With its only camera disabled the world has no main camera to cast the ray from.
    engine::Camera::Main()->SetEnabled(false);
    // Made before the gesture so that it catches what the gesture logs.
    engine::LogCapture log;
    city.Gesture({});
    EXPECT_THAT(log.Texts(), ::testing::Contains(::testing::HasSubstr("main camera")));
    EXPECT_FALSE(city.touch->MousePressed());
}

}  // namespace
}  // namespace kelvo

namespace kelvo {
namespace {

// A finger that becomes the pointer while exactly one other finger stays on the screen makes
// two touches: a pinch, not a drag, so its press is ignored. With two others (three touches)
// it is a press again.
TEST(TouchInput, APressWithExactlyTwoTouchesOnTheScreenIsIgnoredWithThreeItCounts) {
    struct Case {
        // How many other fingers stay down when the new pointer finger arrives.
        int fingersLeft;
        bool pressed;
    };
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(std::to_string(c.fingersLeft + 1) + " touches");
        City city;
        engine::InputSystem& input = engine::Input::Current();
        input.QueueTouchDown(100, city.centre);  // the pointer, lifted below
        // Placed near a corner, away from the centre, and queued after touch 100 so that touch 100
        // becomes the pointer.
        for (int i = 0; i < c.fingersLeft; ++i)
            input.QueueTouchDown(i, {100.0f + 50 * i, 100});
        city.world.RunFrames(1);
        input.QueueTouchUp(100, city.centre);
        city.world.RunFrames(1);
        // Lifting the pointer ends the press; a finger that was already down does not take over.
        ASSERT_FALSE(city.touch->MousePressed());

        // The new finger makes the total: 1 + 1 = 2 touches are a pinch and are ignored, 2 + 1 = 3
        // are a press.
        input.QueueTouchDown(200, city.centre);
        city.world.RunFrames(1);
        ASSERT_EQ(engine::Input::TouchCount(), c.fingersLeft + 1);
        EXPECT_EQ(city.touch->MousePressed(), c.pressed);
        input.QueueTouchMove(200, city.centre + Vector2(40, 0));
        city.world.RunFrames(1);
        EXPECT_EQ(city.touch->TotalMouseDelta().x > 0, c.pressed) << "a drag only when pressed";
    }
}

}  // namespace
}  // namespace kelvo
