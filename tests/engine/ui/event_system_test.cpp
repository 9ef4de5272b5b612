/*
 * Scripted pointer input is run through the UI event system here, and the tests check who receives
 * it. A press can be clicked by a button, swallowed by a widget that does nothing with it, or
 * passed to the pointer surface, so click counters and the surface journal are read side by side
 * to tell the three apart. Tests build canvases in a fresh world, queue input, then run frames;
 * the counters may be read only after those frames, since queued input is routed while a frame
 * runs.
 */
#include "engine/ui/ui_event_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/fmt/fmt.h>

#include <functional>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas_group.h"
#include "ui_test_helpers.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives one journal line, such as "press 500,500"; whole coordinates print without decimals, and
// the expected strings rely on that.
std::string At(const char* what, Vector2 p) {
    return fmt::format("{} {},{}", what, p.x, p.y);
}

// Writes what the surface receives into a journal.
struct SurfaceJournal {
    // Needs a current UiEventSystem, so a world must exist first. The handlers capture this, so
    // the journal has to stay at the same address for as long as input is routed.
    SurfaceJournal() {
        PointerSurface& surface = UiEventSystem::Current().Surface();
        surface.OnPress.Add([this](Vector2 p) { lines.push_back(At("press", p)); });
        surface.OnDrag.Add([this](Vector2 d) { lines.push_back(At("drag", d)); });
        surface.OnRelease.Add([this](Vector2 p) { lines.push_back(At("release", p)); });
    }
    std::vector<std::string> lines;
};

// One engine per case, for tests that build a scene per row of a table.
struct Stage {
    // Members are constructed in declaration order, and the journal's constructor asks for the
    // current event system, so the world has to stay ahead of it.
    TestWorld world;
    ScriptedInput input;
    SurfaceJournal surface;

    // Two frames are run so that both the press and the release have been routed on return, and
    // callers can check counts straight away.
    void Tap(Vector2 p) {
        input.Tap(p);
        world.RunFrames(2);
    }
};

TEST(UiEvents, AcrossCanvasesTheHigherSortOrderTakesThePress) {
    // The expected clicks are those of the first tap, at the point where both buttons overlap.
    struct Case {
        int firstOrder, secondOrder;
        int firstClicks, secondClicks;
    };
    // In {5, -3, 1, 0} the first canvas wins although it was made earlier, so sort order outranks
    // creation order; creation order decides only when the sort orders are equal, as in {2, 2, 0,
    // 1}.
    const Case cases[] = {{0, 1, 0, 1}, {1, 0, 1, 0}, {5, -3, 1, 0}, {2, 2, 0, 1} /* tie: later */};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.firstOrder << " vs " << c.secondOrder);
        Stage stage;
        Canvas& first = MakeCanvas(c.firstOrder, "First");
        Canvas& second = MakeCanvas(c.secondOrder, "Second");
        // The rectangles are x, y, width and height: the first button covers 100 to 400 and the
        // second 200 to 500 on both axes. So 250,250 lies in both, and 150,150 in the first alone.
        ClickCounter a(MakeButton(first.GetGameObject(), {100, 100, 300, 300}));
        ClickCounter b(MakeButton(second.GetGameObject(), {200, 200, 300, 300}));
        stage.Tap({250, 250});
        EXPECT_EQ(a.clicks, c.firstClicks);
        EXPECT_EQ(b.clicks, c.secondClicks);
        stage.Tap({150, 150});  // only the first is here
        // Counters run on over both taps, hence the one added to the earlier result. This tap also
        // shows that the higher canvas blocks nothing outside its own button.
        EXPECT_EQ(a.clicks, c.firstClicks + 1);
        EXPECT_THAT(stage.surface.lines, IsEmpty());
    }
}

TEST(UiEvents, OnOneCanvasLaterSiblingsAndChildrenAreOnTop) {
    Stage stage;
    Canvas& canvas = MakeCanvas();
    Button& a = MakeButton(canvas.GetGameObject(), {100, 100, 300, 300}, "A");
    Button& b = MakeButton(canvas.GetGameObject(), {200, 200, 300, 300}, "B");
    ClickCounter clicksA(a), clicksB(b);
    stage.Tap({250, 250});
    EXPECT_EQ(clicksB.clicks, 1);

    // Moves A behind B in the sibling list, which puts it on top, so the same tap now changes
    // hands.
    a.GetGameObject().SetSiblingIndex(1);
    stage.Tap({250, 250});
    EXPECT_EQ(clicksA.clicks, 1);

    // A child of B, placed in B's rectangle: a plain image clicks B, a button of its own wins.
    Image& label = MakeImage(b.GetGameObject(), {50, 50, 100, 100}, "Label");
    // B goes back on top, since otherwise A would cover the label too. The label sits at 50,50
    // inside B, so it spans 250 to 350 on screen and contains 300,300.
    b.GetGameObject().SetSiblingIndex(1);
    stage.Tap({300, 300});
    EXPECT_EQ(clicksB.clicks, 2) << "the hit image's nearest button";
    // With a Button on the label's own object, the search for the nearest button ends there and no
    // longer climbs to B.
    ClickCounter clicksInner(label.GetGameObject().AddComponent<Button>());
    stage.Tap({300, 300});
    EXPECT_EQ(clicksInner.clicks, 1);
    EXPECT_EQ(clicksB.clicks, 2);
    // Raycast reports the topmost element hit, not the button that would click, and it needs no
    // press.
    UiElement* hit = UiEventSystem::Current().Raycast({300, 300});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(&hit->GetGameObject(), &label.GetGameObject());
}

// A button lies beneath, filling the screen; what is on top decides where the press goes.
TEST(UiEvents, WhatLiesOnTopTakesSwallowsOrLetsThePressThrough) {
    // Handles to the parts of the upper panel, so that a row can alter just the one it is about.
    struct Top {
        Canvas& canvas;
        CanvasGroup& group;
        Button& button;
        Image& image;
    };
    // The two counts name the outcome: 1, 0 means the top button takes the press, 0, 0 that it is
    // swallowed, and 0, 1 that it falls through to the bottom button.
    struct Case {
        const char* name;
        std::function<void(Top&)> setUp;
        int topClicks, bottomClicks;
    };
    const Case cases[] = {
        {"an interactable button", [](Top&) {}, 1, 0},
        {"a button that is not interactable", [](Top& t) { t.button.Interactable = false; }, 0, 0},
        {"a button under a group that is not interactable",
         [](Top& t) { t.group.Interactable = false; }, 0, 0},
        {"an image whose button is disabled", [](Top& t) { t.button.SetEnabled(false); }, 0, 0},
        {"a button whose image is no raycast target", [](Top& t) { t.image.RaycastTarget = false; },
         1, 0},
        {"an image that is no raycast target, without a button",
         [](Top& t) {
             // Both switches are needed for the press to pass: with the button disabled but the
             // image still a target, the image swallows it, as an earlier row shows.
             t.button.SetEnabled(false);
             t.image.RaycastTarget = false;
         },
         0, 1},
        {"a button under a group that lets raycasts through",
         [](Top& t) { t.group.BlocksRaycasts = false; }, 0, 1},
        {"a disabled group",
         [](Top& t) {
             // The same setting blocks the click in an earlier row; here it must have no effect
             // because the group itself is disabled.
             t.group.Interactable = false;
             t.group.SetEnabled(false);
         },
         1, 0},
        {"a button on a disabled canvas", [](Top& t) { t.canvas.SetEnabled(false); }, 0, 1},
        {"an inactive button", [](Top& t) { t.button.GetGameObject().SetActive(false); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        Canvas& low = MakeCanvas(0, "Low");
        Canvas& high = MakeCanvas(1, "High");
        // Fills the 1080 by 1920 screen, so a press that gets past the top lands here and the
        // surface journal stays empty in every row.
        ClickCounter bottom(MakeButton(low.GetGameObject(), {0, 0, 1080, 1920}));
        GameObject& panel = GameObject::Create("Panel", &high.GetGameObject());
        CanvasGroup& group = panel.AddComponent<CanvasGroup>();
        Button& button = MakeButton(panel, {100, 100, 200, 200});
        ClickCounter top(button);
        Top parts{high, group, button, *button.GetComponent<Image>()};
        c.setUp(parts);
        // Press and release go into separate frames so that the held state can be looked at in
        // between.
        stage.input.Press({150, 150});
        stage.world.RunFrames(1);
        EXPECT_EQ(button.IsPressed(), c.topClicks == 1) << "only a button that clicks is pressed";
        stage.input.Release({150, 150});
        stage.world.RunFrames(1);
        EXPECT_EQ(top.clicks, c.topClicks);
        EXPECT_EQ(bottom.clicks, c.bottomClicks);
        EXPECT_THAT(stage.surface.lines, IsEmpty());
    }
}

TEST(UiEvents, AClickNeedsThePressAndTheReleaseOnTheSameButton) {
    struct Step {
        // A release carries its own position, so a row can let go somewhere the pointer was not
        // moved to first.
        enum { Press, Move, Release } kind;
        Vector2 at;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int clicksA, clicksB;
    };
    // A spans 100 to 300 and B 400 to 600 horizontally, both from 100 to 300 vertically; the last
    // point is in neither.
    const Vector2 inA{150, 150}, inB{450, 150}, outside{800, 800};
    const Case cases[] = {
        {"press and release on it", {{Step::Press, inA}, {Step::Release, inA}}, 1, 0},
        {"dragged off and released off",
         {{Step::Press, inA}, {Step::Move, outside}, {Step::Release, outside}},
         0,
         0},
        {"dragged off and back",
         {{Step::Press, inA},
          {Step::Move, outside},
          {Step::Move, {160, 170}},
          {Step::Release, {160, 170}}},
         1,
         0},
        {"released off without a move", {{Step::Press, inA}, {Step::Release, outside}}, 0, 0},
        {"pressed on one, released on another", {{Step::Press, inA}, {Step::Release, inB}}, 0, 0},
        {"pressed beside it, released on it", {{Step::Press, outside}, {Step::Release, inA}}, 0, 0},
    };
    // The steps run once with a frame after each and once queued together for a single frame. The
    // results must match, so routing has to handle the events in order and not just look at the
    // final pointer state.
    for (bool oneFrame : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << (oneFrame ? ", in one frame" : ""));
            Stage stage;
            Canvas& canvas = MakeCanvas();
            ClickCounter a(MakeButton(canvas.GetGameObject(), {100, 100, 200, 200}, "A"));
            ClickCounter b(MakeButton(canvas.GetGameObject(), {400, 100, 200, 200}, "B"));
            for (const Step& s : c.steps) {
                if (s.kind == Step::Press)
                    stage.input.Press(s.at);
                if (s.kind == Step::Move)
                    stage.input.MoveTo(s.at);
                if (s.kind == Step::Release)
                    stage.input.Release(s.at);
                if (!oneFrame)
                    stage.world.RunFrames(1);
            }
            // In the one-frame pass this is the frame that routes the whole queue; in the other
            // pass it finds nothing left to do.
            stage.world.RunFrames(1);
            EXPECT_EQ(a.clicks, c.clicksA);
            EXPECT_EQ(b.clicks, c.clicksB);
        }
    }
}

TEST(UiEvents, PressesNobodyTakesReachTheSurfaceWithTheirDragsAndRelease) {
    Stage stage;
    Canvas& canvas = MakeCanvas();
    ClickCounter button(MakeButton(canvas.GetGameObject(), {100, 100, 200, 200}));
    PointerSurface& surface = UiEventSystem::Current().Surface();

    stage.input.Press({500, 500});
    stage.world.RunFrames(1);
    EXPECT_TRUE(surface.IsPressed());
    stage.input.MoveTo({510, 505});
    stage.input.MoveTo({510, 505});  // no movement, no drag
    stage.world.RunFrames(1);
    stage.input.MoveTo({150, 150});  // over the button: still the surface's drag
    stage.world.RunFrames(1);
    // The release is 10 left and 20 below the last move, so the surface must get that remaining
    // drag before the release itself.
    stage.input.Release({140, 130});
    stage.world.RunFrames(1);
    EXPECT_FALSE(surface.IsPressed());
    // Drags are differences from the previous position: 510 - 500 and 505 - 500 give 10,5, then
    // 150 - 510 and 150 - 505 give -360,-355. The repeated move adds no line.
    EXPECT_THAT(stage.surface.lines, ElementsAre("press 500,500", "drag 10,5", "drag -360,-355",
                                                 "drag -10,-20", "release 140,130"));
    EXPECT_EQ(button.clicks, 0);

    stage.surface.lines.clear();
    // The press decides who owns the gesture, so dragging off the button and letting go over empty
    // screen still tells the surface nothing.
    stage.input.Press({150, 150});  // on the button: the surface hears nothing of it
    stage.input.MoveTo({600, 600});
    stage.input.Release({600, 600});
    stage.world.RunFrames(1);
    EXPECT_THAT(stage.surface.lines, IsEmpty());
}

TEST(UiEvents, ThePressIsRoutedInTheFrameTheInputSystemAppliesIt) {
    TestWorld world;
    // Creating the event system first would expose a dependence on creation order: it must still
    // see input applied earlier in the same frame.
    UiEventSystem& ui = world.engine.System<UiEventSystem>();  // before the input system exists
    std::vector<std::pair<std::int64_t, bool>> seen;
    ui.Surface().OnPress.Add(
        [&](Vector2) { seen.emplace_back(Time::FrameCount(), Input::GetMouseButtonDown(0)); });
    world.RunFrames(2);
    Input::Current().QueuePress({1, 1});
    world.RunFrames(1);
    // Two frames have passed when the press is queued, so it belongs to frame 3, with the button
    // reading as just pressed. One more frame is all that runs, so routing a frame late would
    // leave the list empty.
    EXPECT_THAT(seen, ElementsAre(std::pair<std::int64_t, bool>(3, true)));
}

// Each change lands between a first tap and a second; the second goes where the change says.
TEST(UiEvents, HitsFollowChangesToTheWidgets) {
    struct Scene {
        Canvas& low;
        Canvas& high;
        Button& button;  // on the low canvas, at 100..300
        Button& cover;   // on the high canvas, at 600..800
    };
    // The counts cover the second tap only; the click of the first is added in the checks below.
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        Vector2 tap;
        int buttonClicks, coverClicks, surfacePresses;
    };
    const Case cases[] = {
        {"nothing", [](Scene&) {}, {200, 200}, 1, 0, 0},
        {"moved by its RectTransform",
         [](Scene& s) {
             // The button now spans 900 to 1100 by 100 to 300, which holds the tap at 950,150.
             s.button.GetComponent<RectTransform>()->SetAnchoredPosition({900, 100});
         },
         {950, 150},
         1,
         0,
         0},
        {"moved onto the other canvas, after the cover",
         [](Scene& s) {
             // Puts the button at 650 to 850, overlapping the cover's 600 to 800, so 700,700 is in
             // both and the order decides.
             s.button.GetComponent<RectTransform>()->SetAnchoredPosition({650, 650});
             s.button.GetGameObject().SetParent(&s.high.GetGameObject());
         },
         {700, 700},
         1,
         0,
         0},
        {"deactivated",
         [](Scene& s) { s.button.GetGameObject().SetActive(false); },
         {200, 200},
         0,
         0,
         1},
        {"destroyed",
         [](Scene& s) { GameObject::Destroy(s.button.GetGameObject()); },
         {200, 200},
         0,
         0,
         1},
        {"its canvas destroyed",
         [](Scene& s) { GameObject::Destroy(s.low.GetGameObject()); },
         {200, 200},
         0,
         0,
         1},
        {"a bigger screen: twice the scale",
         [](Scene&) { Screen::Current().SetSize(2160, 3840); },
         {500, 500},
         1,
         0,
         0},
        {"a smaller reference: twice the scale",
         [](Scene& s) {
             // Halving the reference doubles the scale, 1080 / 540 = 2, so the button spans 200 to
             // 600 and the tap at 500,500 hits it; at the old scale it would miss.
             s.low.ReferenceResolution = {540, 960};
         },
         {500, 500},
         1,
         0,
         0},
        {"the cover's canvas sorted below",
         [](Scene& s) {
             // Both widgets contain 700,700. At -1 the cover's canvas falls below the low canvas
             // at 0, so the button wins.
             s.button.GetComponent<RectTransform>()->SetAnchoredPosition({650, 650});
             s.high.SortOrder = -1;
         },
         {700, 700},
         1,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        Canvas& low = MakeCanvas(0, "Low");
        Canvas& high = MakeCanvas(1, "High");
        Button& button = MakeButton(low.GetGameObject(), {100, 100, 200, 200});
        Button& cover = MakeButton(high.GetGameObject(), {600, 600, 200, 200});
        ClickCounter buttonClicks(button), coverClicks(cover);
        Scene scene{low, high, button, cover};
        // This tap comes before the change, so hit data kept from it would be out of date by the
        // second tap.
        stage.Tap({200, 200});
        ASSERT_EQ(buttonClicks.clicks, 1);
        c.change(scene);
        stage.world.RunFrames(1);  // destruction lands at the end of a frame
        stage.Tap(c.tap);
        EXPECT_EQ(buttonClicks.clicks, 1 + c.buttonClicks);
        EXPECT_EQ(coverClicks.clicks, c.coverClicks);
        // A tap that reaches the surface writes two lines, a press and a release, with no drag as
        // the pointer stays put.
        EXPECT_EQ(static_cast<int>(stage.surface.lines.size()), 2 * c.surfacePresses);
    }
}

TEST(UiEvents, AClickHandlerThatMovesAWidgetIsSeenByTheNextPressOfTheSameFrame) {
    Stage stage;
    Canvas& canvas = MakeCanvas();
    Button& mover = MakeButton(canvas.GetGameObject(), {100, 100, 200, 200}, "Mover");
    Button& target = MakeButton(canvas.GetGameObject(), {600, 600, 100, 100}, "Target");
    ClickCounter targetClicks(target);
    // Places the target over 150 to 250 and above the mover, so it covers the point that is about
    // to be pressed again.
    mover.OnClick.Add([&] {
        target.GetComponent<RectTransform>()->SetAnchoredPosition({150, 150});
        target.GetGameObject().SetSiblingIndex(1);
    });
    // Two complete clicks are queued for one frame. The first hits the mover, whose handler moves
    // the target under the pointer; if hits were worked out just once per frame, the second would
    // go to the mover again.
    stage.input.Press({200, 200});
    stage.input.Release({200, 200});
    stage.input.Press({200, 200});
    stage.input.Release({200, 200});
    stage.world.RunFrames(1);
    EXPECT_EQ(targetClicks.clicks, 1);
}

TEST(UiEvents, AFailingClickHandlerIsLoggedAndRoutingGoesOn) {
    Stage stage;
    Canvas& canvas = MakeCanvas();
    Button& button = MakeButton(canvas.GetGameObject(), {100, 100, 200, 200}, "Broken");
    button.OnClick.Add([] { throw std::runtime_error("no station"); });
    LogCapture log;
    // The handler's exception must be caught inside the frame; if it escaped RunFrames, the test
    // would fail here.
    stage.Tap({150, 150});
    EXPECT_THAT(log.Texts(), ::testing::Contains(::testing::HasSubstr("no station")));
    // Misses the button, so the journal shows that a later press is still routed after the
    // failure.
    stage.Tap({900, 900});
    EXPECT_THAT(stage.surface.lines, ElementsAre("press 900,900", "release 900,900"));
}

}  // namespace
}  // namespace engine::testing
