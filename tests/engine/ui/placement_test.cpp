/*
 * Positions of UI elements are checked here across the measures that describe them: canvas units,
 * screen pixels, transforms and the camera's world. Most tests run on a screen where one unit is
 * two pixels, lay out rectangles with MakeRect, and compare what the transform reports with the
 * pivot's pixel taken from the rectangle. Tweens are advanced past their end before a final
 * position is read. Where presses matter, taps given in screen pixels confirm that the hit area is
 * the rectangle as drawn, after turning and scaling.
 */
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_event_system.h"
#include "ui_test_helpers.h"

namespace engine::testing {
namespace {

// The tolerance applies to each axis separately, not to the distance between the points.
void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A screen twice the reference size, so one canvas unit is two screen pixels and a mix-up of
// the two shows.
struct DoubleScreen {
    // Runs after the members are built, so the world exists, and before a test makes its canvas.
    // With a 1080 by 1920 reference, 2160 by 3840 gives a scale of 2.
    DoubleScreen() { world.engine.System<Screen>().SetSize(2160, 3840); }
    TestWorld world;
    ScriptedInput input;

    // Takes screen pixels, not canvas units, and runs two frames so that the click has been
    // counted on return.
    void Tap(Vector2 p) {
        input.Tap(p);
        world.RunFrames(2);
    }
};

// Anchors are fractions of the parent's rectangle, and size is added to the span between them.
// With anchors from 0 to 1 across an 800 wide parent, a size of -40 gives a width of 760. The
// anchored position is the pivot's offset from the anchors, in canvas units.
RectTransform& MakeRect(GameObject& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                        Vector2 anchored, Vector2 size, const char* name = "Element") {
    auto& rect = GameObject::Create(name, &parent).AddComponent<RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(anchored);
    rect.SetSizeDelta(size);
    return rect;
}

// Works from the rectangle and not from the transform, so it can serve as an independent check of
// Position. A 200 by 100 element at scale 2 is 400 by 200 pixels, so a centred pivot is 200,100
// from its minimum corner.
Vector2 PivotOnScreen(const RectTransform& rect) {
    const Rect r = rect.ScreenRect();
    return r.Min() + Vector2::Scale(r.Size(), rect.Pivot());
}

TEST(UiPlacement, PositionIsTheScreenPixelOfThePivotAndLocalPositionIsCanvasUnitsFromTheParent) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, anchored, size;
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {40, 60}, {200, 100}},
        {"top stretch, pivot top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 150}},
        {"odd pivot", {0.25f, 0.75f}, {0.25f, 0.75f}, {0.2f, 0.9f}, {-30, 10}, {80, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DoubleScreen stage;
        Canvas& canvas = MakeCanvas();
        // The parent's pivot is off its centre, so local positions are seen to be measured
        // from the parent's pivot.
        RectTransform& parent = MakeRect(canvas.GetGameObject(), {0, 0}, {0, 0}, {0.25f, 0},
                                         {100, 200}, {800, 1200}, "Parent");
        // The rows vary anchors, stretch and pivot, because each of these enters the conversion
        // between anchored and local position.
        RectTransform& rect = MakeRect(parent.GetGameObject(), c.anchorMin, c.anchorMax, c.pivot,
                                       c.anchored, c.size);
        Transform& t = rect.GetTransform();

        const Vector2 pivot = PivotOnScreen(rect);
        ExpectNear(Vector2{t.Position().x, t.Position().y}, pivot);
        const Vector2 parentPivot = PivotOnScreen(parent);
        // Pixels are halved to get canvas units. For the bottom-left row the parent's left edge is
        // 0.25 * 800 = 200 units left of its pivot, so the local position is 40 - 200 = -160
        // across and 60 up.
        ExpectNear(Vector2{t.LocalPosition().x, t.LocalPosition().y}, (pivot - parentPivot) / 2);

        // Taken before the moves below, to show that they shift the element without resizing it.
        const Vector2 size = rect.Rect().Size();
        // A badge sent 330 units above its parent's pivot lands 660 pixels above it; the size
        // is untouched and z is the transform's own.
        t.SetLocalPosition({0, 330, 7});
        // A rectangle has no depth, so the 7 can come back only if the transform keeps z itself.
        ExpectNear(t.LocalPosition(), {0, 330, 7});
        ExpectNear(PivotOnScreen(rect), parentPivot + Vector2{0, 660});
        ExpectNear(rect.Rect().Size(), size);

        // Setting the world position puts the pivot on that screen pixel.
        t.SetPosition({500, 900, 0});
        ExpectNear(PivotOnScreen(rect), {500, 900});
        ExpectNear(t.Position(), {500, 900, 0});
    }
}

TEST(UiPlacement, TweeningTheLocalPositionMovesTheElementAndItsChildren) {
    DoubleScreen stage;
    Canvas& canvas = MakeCanvas();
    RectTransform& sign = MakeRect(canvas.GetGameObject(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                   {0.5f, 0.5f}, {0, 0}, {100, 100}, "Sign");
    RectTransform& child = MakeRect(sign.GetGameObject(), {0, 0}, {0, 0}, {0, 0}, {0, 0},
                                    {10, 10}, "Child");
    // The child sits under the sign and is not tweened itself until later, so its pivot shows
    // whether a parent's movement carries down.
    const Vector2 start = PivotOnScreen(child);
    // A sign rising 100 canvas units.
    Tweens::MoveLocal(sign.GetTransform(), {0, 100, 0}, 0.5f);
    // Runs past the half-second tween, so the end position is compared whatever the easing.
    stage.world.Advance(1.0);
    // The tween writes the transform's local position, and the layout's anchored position must
    // follow.
    ExpectNear(sign.AnchoredPosition(), {0, 100});
    ExpectNear(PivotOnScreen(child), start + Vector2{0, 200});

    // Money flying to a counter on another canvas, under a parent of its own: a world move to
    // the counter's position ends with the pivots on the same pixel.
    Canvas& hud = MakeCanvas(1, "Hud");
    RectTransform& bar = MakeRect(hud.GetGameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -10},
                                  {0, 120}, "Bar");
    // Anchored to the middle of the bar's right edge, so its place depends on two levels of layout
    // below a different canvas.
    RectTransform& counter = MakeRect(bar.GetGameObject(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f},
                                      {-40, 0}, {64, 64}, "Counter");
    // The target is a world position, so the tween must turn it into a local one under the sign,
    // which has already moved.
    Tweens::Move(child.GetTransform(), counter.GetTransform().Position(), 0.75f);
    stage.world.Advance(1.0);
    ExpectNear(PivotOnScreen(child), PivotOnScreen(counter), 1e-2f);
    // Across: 40 units in from the right edge is 80 pixels. Down: the bar starts 10 units, or 20
    // pixels, below the top, and half its 240 pixel height is 120.
    ExpectNear(PivotOnScreen(counter), {2160 - 80, 3840 - 20 - 120}, 1e-2f);
}

TEST(UiPlacement, TheCanvasSitsOnTheScreenWhereverItHangs) {
    DoubleScreen stage;
    GameObject& holder = GameObject::Create("Holder");
    // The holder's position and scale are deliberately far from neutral, so any leak into the
    // canvas would show in the checks below.
    holder.GetTransform().SetPosition({50, -20, 300});
    holder.GetTransform().SetLocalScale({3, 3, 3});
    auto& canvas = GameObject::Create("Canvas", &holder).AddComponent<Canvas>();
    // The middle of the 2160 by 3840 screen.
    ExpectNear(canvas.GetTransform().Position(), {1080, 1920, 0});
    // The scale is screen over reference, 2160 / 1080 = 2; had the holder's 3 been multiplied in,
    // it would be 6.
    ExpectNear(canvas.GetTransform().LossyScale(), {2, 2, 2});
    // Moving a canvas does not move it.
    canvas.GetTransform().SetLocalPosition({10, 10, 0});
    ExpectNear(canvas.GetTransform().Position(), {1080, 1920, 0});
}

// The rule is worked out in three places: the transform's own matrices, the frames a walk down
// the UI carries, and the hit boxes of the event system. They must agree.
TEST(UiPlacement, TransformsFramesAndHitsAgreeOnAMixedTree) {
    DoubleScreen stage;
    Canvas& canvas = MakeCanvas();
    // Uneven anchors, an off-centre pivot, a turn and unequal scales are combined so that a wrong
    // order of steps changes the result.
    RectTransform& panel = MakeRect(canvas.GetGameObject(), {0.1f, 0.2f}, {0.9f, 0.6f},
                                    {0.3f, 0.7f}, {15, -25}, {-20, 40}, "Panel");
    panel.GetTransform().SetLocalEulerAngles({0, 0, 20});
    panel.GetTransform().SetLocalScale({1.5f, 0.75f, 1});
    // Has no RectTransform, so the chain of layout elements is broken by an ordinary transform
    // that still has to be carried along.
    GameObject& plain = GameObject::Create("Plain", &panel.GetGameObject());
    plain.GetTransform().SetLocalPosition({30, 10, 0});
    plain.GetTransform().SetLocalEulerAngles({0, 0, -35});
    RectTransform& inner = MakeRect(plain, {1, 0}, {1, 0}, {0.5f, 0.5f}, {-60, 40}, {80, 50},
                                    "Inner");
    inner.GetTransform().SetLocalScale({0.8f, 1.2f, 1});
    // Stretched over its parent with 5 units left free on each side: the 80 by 50 parent gives a
    // leaf of 80 - 10 = 70 by 50 - 10 = 40.
    RectTransform& leaf = MakeRect(inner.GetGameObject(), {0, 0}, {1, 1}, {0, 1}, {5, -5},
                                   {-10, -10}, "Leaf");
    Button& button = leaf.GetGameObject().AddComponent<Image>().GetGameObject().AddComponent<Button>();
    ClickCounter clicks(button);
    stage.world.RunFrames(1);

    for (const GameObject* o : {&panel.GetGameObject(), &plain, &inner.GetGameObject(),
                                &leaf.GetGameObject()}) {
        SCOPED_TRACE(o->Name());
        const Matrix4x4 fromTransform = o->GetTransform().LocalToWorldMatrix();
        const Matrix4x4 fromFrame = FrameOf(*o).world;
        // Three rows suffice, since the last row of a matrix that only moves, turns and scales is
        // fixed at 0, 0, 0, 1.
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(fromFrame.m[r][c], fromTransform.m[r][c], 1e-3f) << r << "," << c;
        }
    }
    // The middle of the leaf as drawn takes the press; a point just outside a drawn edge
    // does not.
    const auto corners = leaf.DrawnCorners();
    // Corners 0 and 2 are opposite, so their midpoint is the centre even when the drawn shape is
    // turned or slanted.
    const Vector2 middle = (corners[0] + corners[2]) * 0.5f;
    stage.Tap(middle);
    EXPECT_EQ(clicks.clicks, 1);
    // Goes beyond corner 0 by a twentieth of the distance from the centre, close enough to catch a
    // hit box that is slightly too large or not turned.
    const Vector2 outside = corners[0] + (corners[0] - middle) * 0.05f;
    EXPECT_FALSE(leaf.DrawnContains(outside));
    stage.Tap(outside);
    EXPECT_EQ(clicks.clicks, 1);
}

TEST(UiPlacement, DrawnCornersTurnAndScaleAboutThePivotWithTheParents) {
    TestWorld world;  // canvas units are screen pixels here
    Canvas& canvas = MakeCanvas();
    // With a centred pivot at 500,500 and a size of 200 by 100, the popup spans 400 to 600 by 450
    // to 550.
    RectTransform& popup = MakeRect(canvas.GetGameObject(), {0, 0}, {0, 0}, {0.5f, 0.5f},
                                    {500, 500}, {200, 100}, "Popup");
    RectTransform& button = MakeRect(popup.GetGameObject(), {0, 0}, {0, 0}, {0, 0}, {0, 0},
                                     {20, 10}, "Button");
    using Corners = std::array<Vector2, 4>;
    // The parameter type is spelled out because a braced list could not be deduced for an auto
    // parameter.
    auto expect = [](const Corners& actual, const Corners& expected) {
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            ExpectNear(actual[i], expected[i]);
        }
    };
    // Corners run bottom-left, top-left, top-right, bottom-right.
    expect(popup.DrawnCorners(), {{{400, 450}, {400, 550}, {600, 550}, {600, 450}}});
    expect(button.DrawnCorners(), {{{400, 450}, {400, 460}, {420, 460}, {420, 450}}});

    popup.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    expect(popup.DrawnCorners(), {{{450, 475}, {450, 525}, {550, 525}, {550, 475}}});
    // The button has no scale of its own; it shrinks from 20 by 10 to 10 by 5 and stays on the
    // popup's corner, because scaling runs about the popup's pivot.
    expect(button.DrawnCorners(), {{{450, 475}, {450, 480}, {460, 480}, {460, 475}}});

    // A quarter turn anticlockwise about the pivot (500, 500).
    popup.GetTransform().SetLocalScale({1, 1, 1});
    popup.GetTransform().SetLocalEulerAngles({0, 0, 90});
    // The order follows the element and not the screen: its own bottom-left, at -100,-50 from the
    // pivot, turns to 50,-100 and so comes first as 550,400.
    expect(popup.DrawnCorners(), {{{550, 400}, {450, 400}, {450, 600}, {550, 600}}});
    EXPECT_TRUE(popup.DrawnContains({540, 590}));
    EXPECT_FALSE(popup.DrawnContains({590, 540}));  // inside the unturned rectangle only

    Vector2 local;
    // The button's origin is now at 550,400. Under the quarter turn a local 5,5 becomes -5,5 on
    // screen, which gives 545,405.
    ASSERT_TRUE(button.ScreenToLocalPoint({545, 405}, local));
    ExpectNear(local, {5, 5});
    ExpectNear(button.LocalToScreenPoint(local), {545, 405});
    // A scale of zero squashes the element to a point, so screen points cannot be mapped back; the
    // conversion has to report failure, and even the pivot's own pixel counts as outside.
    popup.GetTransform().SetLocalScale({0, 0, 1});
    EXPECT_FALSE(button.ScreenToLocalPoint({545, 405}, local));
    EXPECT_FALSE(popup.DrawnContains({500, 500}));
}

TEST(UiPlacement, PressesHitTheDrawnRectangle) {
    TestWorld world;
    ScriptedInput input;
    auto tap = [&](Vector2 p) {
        input.Tap(p);
        world.RunFrames(2);
    };
    Canvas& canvas = MakeCanvas();
    Button& button = MakeButton(canvas.GetGameObject(), {400, 400, 200, 200});
    // Scaling and turning run about the pivot, so it is put in the centre; the position set next
    // makes the button cover 400 to 600 on both axes.
    button.GetRectTransform().SetPivot({0.5f, 0.5f});
    button.GetRectTransform().SetAnchoredPosition({500, 500});
    ClickCounter clicks(button);
    int missed = 0;
    // Counts presses that went past the button, so a miss is confirmed by the surface and not just
    // by a missing click.
    UiEventSystem::Current().Surface().OnPress.Add([&](Vector2) { ++missed; });
    Transform& t = button.GetTransform();

    struct Case {
        const char* what;
        Vector3 scale, euler;
        Vector2 tap;
        bool hits;
    };
    // At half scale the button spans 450 to 550, so 410 misses and 460 hits. Turned 45 degrees,
    // its tips are about 141 from the centre, so 500,630 hits, while the old corner area is now
    // beyond a flat side.
    const Case cases[] = {
        {"full size, near a corner", {1, 1, 1}, {}, {410, 410}, true},
        {"shrunk to half, same point", {0.5f, 0.5f, 1}, {}, {410, 410}, false},
        {"shrunk to half, inside", {0.5f, 0.5f, 1}, {}, {460, 460}, true},
        {"shrunk to nothing, centre", {0, 0, 1}, {}, {500, 500}, false},
        {"turned 45 degrees, old corner", {1, 1, 1}, {0, 0, 45}, {410, 410}, false},
        {"turned 45 degrees, new tip", {1, 1, 1}, {0, 0, 45}, {500, 630}, true},
        {"mirrored", {-1, 1, 1}, {}, {590, 590}, true},
    };
    // Running totals: the button and its counter are shared by the rows, and a row raises exactly
    // one of the two.
    int expectedClicks = 0, expectedMisses = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Scale and turn are both set for every row, so nothing carries over from the row before.
        t.SetLocalScale(c.scale);
        t.SetLocalEulerAngles(c.euler);
        tap(c.tap);
        (c.hits ? expectedClicks : expectedMisses)++;
        EXPECT_EQ(clicks.clicks, expectedClicks);
        EXPECT_EQ(missed, expectedMisses);
    }

    // A parent shrinking while it closes takes its buttons with it, frame by frame.
    t.SetLocalScale({1, 1, 1});
    t.SetLocalEulerAngles({});
    GameObject& popup = GameObject::Create("Popup", &canvas.GetGameObject());
    popup.AddComponent<RectTransform>();
    button.GetGameObject().SetParent(&popup, false);
    world.RunFrames(1);
    Tweens::Scale(popup.GetTransform(), Vector3::Zero(), 0.25f);
    // Stops at 0.2 of the 0.25 seconds, while the popup is still shrinking, so hits have to follow
    // the intermediate scale.
    world.Advance(0.2);
    tap({410, 410});
    // The tapped point was a hit at full size in the first row; an unchanged count shows that the
    // parent's scale reaches the button's hit area.
    EXPECT_EQ(clicks.clicks, expectedClicks);
}

TEST(UiPlacement, ConversionsBetweenWorldScreenAndCanvasGoBothWays) {
    DoubleScreen stage;
    Canvas& canvas = MakeCanvas();
    auto& camera = GameObject::Create("Camera").AddComponent<Camera>();
    camera.GetTransform().SetPosition({0, 20, -30});
    // The camera is raised and tilted, so depth and height both affect the projected point and a
    // swapped axis would show.
    camera.GetTransform().LookAt({0, 0, 0});

    const Vector3 world{3, 1, 4};
    const Vector3 screen = camera.WorldToScreenPoint(world);
    const Vector2 onCanvas = WorldToCanvasPoint(camera, canvas, world);
    // The projection is in pixels, so at scale 2 the canvas point is half of it.
    ExpectNear(onCanvas, Vector2{screen.x, screen.y} / 2);
    ExpectNear(CanvasToScreenPoint(canvas, onCanvas), {screen.x, screen.y});
    ExpectNear(ScreenToCanvasPoint(canvas, {screen.x, screen.y}), onCanvas);
    // A canvas point fixes just a ray from the camera, so the depth from the first projection is
    // handed back in to recover the world point. The tolerance is wider for this round trip.
    ExpectNear(CanvasToWorldPoint(camera, canvas, onCanvas, screen.z), world, 1e-2f);

    // Flying money: an element put at the screen point of a world point shows there.
    RectTransform& coin = MakeRect(canvas.GetGameObject(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0},
                                   {40, 40}, "Coin");
    // The coin is anchored to the top-right corner, so its anchored position differs from the
    // pixel asked for; setting the world position has to work out that offset.
    coin.GetTransform().SetPosition({screen.x, screen.y, 0});
    ExpectNear(PivotOnScreen(coin), {screen.x, screen.y}, 1e-2f);
}

}  // namespace
}  // namespace engine::testing
