/*
 * Checks the arithmetic of UI layout: the scale of a canvas, the rectangle a RectTransform gets
 * from its parent, alpha through nested groups, and the positions layout groups give their
 * children. The tests set properties and read the results back directly, mostly without running a
 * frame; the vertical group is the exception, as it waits for the frame's own layout pass.
 * RectTransforms supplies a canvas at scale 1, and LayoutGroups builds on it with a group of four
 * children. Rectangles are x, y, width, height from the lower left corner, with y growing upwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/screen.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout_group.h"
#include "ui_test_helpers.h"

namespace engine::testing {
namespace {

::testing::AssertionResult Near(const Rect& actual, const Rect& expected) {
    // An absolute tolerance, applied to each of the four numbers. A NaN fails the comparison and
    // so counts as not near.
    auto close = [](float a, float b) { return std::fabs(a - b) <= 1e-3f; };
    if (close(actual.x, expected.x) && close(actual.y, expected.y) &&
        close(actual.width, expected.width) && close(actual.height, expected.height))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.x << ", " << actual.y << ", " << actual.width << ", "
           << actual.height << "), expected (" << expected.x << ", " << expected.y << ", "
           << expected.width << ", " << expected.height << ")";
}

TEST(CanvasScale, FollowsTheScreenBlendingWidthAndHeightLogarithmically) {
    struct Case {
        int width, height;
        Vector2 reference;
        float match;
        float scale;
    };
    // The scale is 2^((1 - match) * log2(width ratio) + match * log2(height ratio)). For 2160x960
    // at 0.5 that is 2^(0.5 * 1 + 0.5 * -1) = 1, where a linear blend would give 0.5 * 2 + 0.5 *
    // 0.5 = 1.25. With a reference width of 0 there is no ratio to use and the scale is expected
    // to be 1.
    const Case cases[] = {
        {1080, 1920, {1080, 1920}, 0, 1},
        {2160, 3840, {1080, 1920}, 0.3f, 2},
        {540, 960, {1080, 1920}, 1, 0.5f},
        // Wider than the reference: the width alone, the height alone, halfway between.
        {1440, 1920, {1080, 1920}, 0, 1440.0f / 1080},
        {1440, 1920, {1080, 1920}, 1, 1},
        {2160, 1920, {1080, 1920}, 0.5f, 1.41421356f},
        // Twice as wide and half as tall cancel out at 0.5, which a linear blend would not.
        {2160, 960, {1080, 1920}, 0.5f, 1},
        {1920, 1080, {1080, 1920}, 0.25f, 4.0f / 3},  // 2^(0.75 log2(16/9) + 0.25 log2(9/16))
        {1080, 1920, {1080, 1920}, 7, 1},             // out of range clamps
        {1000, 1000, {0, 1920}, 0, 1},                // no usable reference
    };
    TestWorld world;
    Canvas& canvas = MakeCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " match " << c.match);
        // One canvas serves all rows and no frame runs, so the scale has to follow the screen and
        // the canvas's fields at the moment it is read.
        Screen::Current().SetSize(c.width, c.height);
        canvas.ReferenceResolution = c.reference;
        canvas.MatchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-5);
        // The canvas measures the screen in its own units: 1440x1920 at scale 4/3 is 1080x1440.
        EXPECT_TRUE(Near(canvas.Rect(), {0, 0, c.width / c.scale, c.height / c.scale}));
    }
}

class RectTransforms : public ::testing::Test {
protected:
    // Screen and reference are equal, so the scale is 1 and canvas units are screen pixels until a
    // test changes the reference. The members, world first, are already constructed when this body
    // runs.
    RectTransforms() {
        Screen::Current().SetSize(1000, 2000);
        canvas.ReferenceResolution = {1000, 2000};
    }
    TestWorld world;
    Canvas& canvas = MakeCanvas();
};

TEST_F(RectTransforms, AnchorsPivotPositionAndSizePlaceTheRectangleInItsParent) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected;
    };
    // Size is the anchor span times the parent's size, plus sizeDelta. The pivot point sits at
    // that same fraction of the anchor span, plus position, and the rectangle is laid around it.
    // The margin row: 1000 - 20 = 980 wide, pivot point at 500, left edge 500 - 490 = 10. The top
    // right row: pivot point at 1000 - 10 = 990, left edge 990 - 100 = 890.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {450, 975, 100, 50}},
        {"bottom left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"top right, pivot at its corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 50},
         {890, 1940, 100, 50}},
        {"pivot elsewhere than the anchor",
         {0, 0},
         {0, 0},
         {0.5f, 1},
         {100, 100},
         {40, 20},
         {80, 80, 40, 20}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -40},
         {10, 20, 980, 1960}},
        {"stretched, shifted by a corner pivot",
         {0, 0},
         {1, 1},
         {0, 0},
         {50, 50},
         {-100, -100},
         {50, 50, 900, 1900}},
        {"a bar along the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}, {0, 1900, 1000, 100}},
        {"the lower half", {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1000, 1000}},
    };
    GameObject& panel = GameObject::Create("Panel", &canvas.GetGameObject());
    RectTransform& rect = panel.AddComponent<RectTransform>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four properties are set in each row, because the same RectTransform is reused and
        // would otherwise keep values from the row before.
        rect.SetAnchors(c.anchorMin, c.anchorMax);
        rect.SetPivot(c.pivot);
        rect.SetAnchoredPosition(c.position);
        rect.SetSizeDelta(c.sizeDelta);
        EXPECT_TRUE(Near(rect.Rect(), c.expected));
    }
}

TEST_F(RectTransforms, ChildrenArePlacedInTheirParentsRectangleThroughPlainObjects) {
    RectTransform& panel =
        Place(GameObject::Create("Panel", &canvas.GetGameObject()), {100, 200, 400, 300});
    GameObject& group = GameObject::Create("Plain", &panel.GetGameObject());  // no RectTransform
    GameObject& child = GameObject::Create("Child", &group);
    RectTransform& rect = child.AddComponent<RectTransform>();
    // Stretched over the parent with 40 taken off each dimension, so 20 on each side: 400 x 300 at
    // {100, 200} becomes 360 x 260 at {120, 220}. The parent here is Panel, as the plain object in
    // between has no rectangle.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({-40, -40});
    EXPECT_TRUE(Near(rect.ParentRect(), {100, 200, 400, 300}));
    EXPECT_TRUE(Near(rect.Rect(), {120, 220, 360, 260}));

    canvas.ReferenceResolution = {500, 1000};  // twice the screen: canvas pixels are 2 screen px
    EXPECT_TRUE(Near(canvas.Rect(), {0, 0, 500, 1000}));
    EXPECT_TRUE(Near(rect.Rect(), {120, 220, 360, 260}))
        << "the panel's corner anchors do not stretch";
    // Rect stays in canvas units, ScreenRect multiplies by the scale, here 1000 / 500 = 2.
    EXPECT_TRUE(Near(rect.ScreenRect(), {240, 440, 720, 520}));

    RectTransform* own = canvas.GetComponent<RectTransform>();
    ASSERT_NE(own, nullptr) << "a canvas brings its RectTransform";
    // A size delta that would enlarge an ordinary rectangle by one unit has no effect on the
    // canvas's own.
    own->SetSizeDelta({1, 1});
    EXPECT_TRUE(Near(own->Rect(), canvas.Rect())) << "the canvas's rectangle is the screen's";
}

TEST(CanvasGroups, AlphaMultipliesDownTheHierarchyWhileEnabled) {
    TestWorld world;
    Canvas& canvas = MakeCanvas();
    GameObject& panel = GameObject::Create("Panel", &canvas.GetGameObject());
    CanvasGroup& outer = panel.AddComponent<CanvasGroup>();
    Image& image = MakeImage(panel, {0, 0, 10, 10});
    CanvasGroup& inner = image.GetGameObject().AddComponent<CanvasGroup>();
    outer.SetAlpha(0.5f);
    inner.SetAlpha(0.4f);
    image.SetAlpha(0.5f);
    // 0.5 from the outer group, 0.4 from the group on the image's own object and 0.5 from the
    // image: 0.1. With the outer group disabled its factor drops out and 0.4 * 0.5 = 0.2 remains.
    EXPECT_FLOAT_EQ(image.EffectiveAlpha(), 0.1f);
    outer.SetEnabled(false);
    EXPECT_FLOAT_EQ(image.EffectiveAlpha(), 0.2f);
    inner.SetAlpha(3);
    EXPECT_FLOAT_EQ(inner.Alpha(), 1) << "clamped";
}

class LayoutGroups : public RectTransforms {
protected:
    // The group spans x 100..400 and y 100..600. One child is inactive, to show that it takes
    // neither space nor spacing.
    LayoutGroups() {
        Place(groupObject, {100, 100, 300, 500});
        for (Vector2 size :
             {Vector2(100, 50), Vector2(200, 30), Vector2(80, 80), Vector2(50, 40)}) {
            GameObject& child = GameObject::Create("Child", &groupObject);
            RectTransform& rect = child.AddComponent<RectTransform>();
            rect.SetSizeDelta(size);
            children.push_back(&rect);
        }
        children[2]->GetGameObject().SetActive(false);
        children[3]->SetPivot({1, 0});  // the pivot must not move where a child lands
    }
    // Fixed to the children that are active after the constructor; a test that switches others on
    // or off has to read them one by one.
    std::vector<Rect> ActiveRects() const {
        return {children[0]->Rect(), children[1]->Rect(), children[3]->Rect()};
    }
    GameObject& groupObject = GameObject::Create("Group", &canvas.GetGameObject());
    // In order of creation, which is also their order in the layout.
    std::vector<RectTransform*> children;
};

TEST_F(LayoutGroups, VerticalStacksActiveChildrenDownFromTheTop) {
    struct Case {
        ChildAlignment alignment;
        std::vector<Rect> rects;
    };
    // Inside the padding: x 110..390, y 120..580; the children take 50 + 5 + 30 + 5 + 40 = 130.
    const Case cases[] = {
        {ChildAlignment::UpperLeft, {{110, 530, 100, 50}, {110, 495, 200, 30}, {110, 450, 50, 40}}},
        {ChildAlignment::MiddleCenter,
         {{200, 365, 100, 50}, {150, 330, 200, 30}, {225, 285, 50, 40}}},
        {ChildAlignment::LowerRight,
         {{290, 200, 100, 50}, {190, 165, 200, 30}, {340, 120, 50, 40}}},
    };
    auto& group = groupObject.AddComponent<VerticalLayoutGroup>();
    group.Spacing = 5;
    // Left, right, top, bottom, as the ranges above show.
    group.Padding = {10, 10, 20, 20};
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.alignment));
        group.ChildAlignment = c.alignment;
        // UpperLeft starts at the top edge 580: 580 - 50 = 530, then 530 - 5 - 30 = 495, then 495
        // - 5 - 40 = 450. MiddleCenter centres the whole stack of 130 on y 350, so it starts at
        // 415, while each child is centred in x by its own width.
        world.RunFrames(1);  // applied in LateUpdate
        const auto rects = ActiveRects();
        for (std::size_t i = 0; i < rects.size(); ++i)
            EXPECT_TRUE(Near(rects[i], c.rects[i]));
    }
}

TEST_F(LayoutGroups, HorizontalLinesActiveChildrenUpFromTheLeftAndFollowChangesOnDemand) {
    auto& group = groupObject.AddComponent<HorizontalLayoutGroup>();
    group.Spacing = 10;
    group.Padding = {5, 0, 0, 0};
    group.ChildAlignment = ChildAlignment::UpperLeft;
    // Takes effect at once, so the rectangles can be read without running a frame.
    group.ApplyLayout();
    auto rects = ActiveRects();
    EXPECT_TRUE(Near(rects[0], {105, 550, 100, 50}));
    // x is 105 + 100 + 10 = 215, and the third child at 425 lies wholly beyond the group's right
    // edge at 400. Each child hangs from the top edge 600 by its own height, hence 550, 570 and
    // 560.
    EXPECT_TRUE(Near(rects[1], {215, 570, 200, 30})) << "rows may overflow the group";
    EXPECT_TRUE(Near(rects[2], {425, 560, 50, 40}));

    children[0]->GetGameObject().SetActive(false);
    children[2]->GetGameObject().SetActive(true);
    group.ChildAlignment = ChildAlignment::LowerLeft;
    // Laid out afresh from the children active now: the second moves up to the left padding at
    // 105, the third follows at 105 + 200 + 10 = 315 and the fourth at 315 + 80 + 10 = 405, all
    // standing on the bottom edge at 100.
    group.ApplyLayout();
    EXPECT_TRUE(Near(children[1]->Rect(), {105, 100, 200, 30}));
    EXPECT_TRUE(Near(children[2]->Rect(), {315, 100, 80, 80}));
    EXPECT_TRUE(Near(children[3]->Rect(), {405, 100, 50, 40}));
}

}  // namespace
}  // namespace engine::testing
