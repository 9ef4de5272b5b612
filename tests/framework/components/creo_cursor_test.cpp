/*
 * Drives the cursor component with scripted pointer input and checks where its object ends up and
 * which sprite it shows. The fixture builds a deliberately awkward layout, so a position that
 * ignored canvas scale, parent offset or anchors would miss the pointer. One long sequence of
 * steps then exercises movement, the left button's sprite change and the right button's visibility
 * switch, with each step starting from the state the last one left. A separate test covers an
 * object that has no rectangle.
 */
#include "framework/components/creo_cursor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/input/input.h"
#include "engine/ui/ui_test_helpers.h"

namespace kelvo {
namespace {

using engine::Vector2;

// A cursor widget on a canvas drawn at twice its size, its tip (top left) at the pivot, inside
// a panel that does not start at the screen's corner.
class SoftwareCursor : public ::testing::Test {
protected:
    SoftwareCursor() {
        engine::Canvas& canvas = engine::testing::MakeCanvas(10);
        canvas.ReferenceResolution = {540, 960};
        auto& panel = engine::GameObject::Create("Panel", &canvas.GetGameObject());
        engine::testing::Place(panel, {40, 30, 400, 600});
        auto& cursorObject = engine::GameObject::Create("Cursor", &panel);
        rect = &cursorObject.AddComponent<engine::RectTransform>();
        // Both anchors are the same point, so the size delta is the whole size: 24 by 24 canvas
        // units, or 48 by 48 screen pixels at the doubled scale. Being off centre, the anchor also
        // adds an offset that the cursor has to account for.
        rect->SetAnchors({0.25f, 0.75f}, {0.25f, 0.75f});
        rect->SetPivot({0, 1});
        rect->SetSizeDelta({24, 24});
        image = &engine::testing::MakeImage(cursorObject, {0, 0, 24, 24}, "Arrow");
        image->Sprite = &arrow;
        cursorObject.AddComponent<CreoCursor>(engine::Ref(image), &arrow, &pointing);
    }
    // The tip in screen pixels.
    Vector2 Tip() const {
        // The rectangle's y grows upwards, so its top edge is y plus height. With the pivot at (0,
        // 1), this corner is the point that must land on the pointer.
        const engine::Rect r = rect->ScreenRect();
        return {r.x, r.y + r.height};
    }
    std::string Shown() const {
        if (!image->GetGameObject().ActiveSelf())
            return "hidden";
        // Tells the sprites apart by address, since both are default-constructed. A "?" means the
        // image holds neither of them.
        return image->Sprite == &arrow ? "arrow" : image->Sprite == &pointing ? "pointing" : "?";
    }

    engine::testing::TestWorld world;
    engine::ScriptedInput input;
    engine::Sprite arrow, pointing;
    engine::RectTransform* rect;
    engine::Image* image;
};

TEST_F(SoftwareCursor, FollowsThePointerAndShowsItsButtons) {
    struct Step {
        const char* what;
        std::function<void(engine::ScriptedInput&)> act;
        Vector2 pointer;
        const char* shown;
    };
    // The order matters, because button state and visibility carry over. The left press made while
    // hidden is the telling case: nothing shows at that point, but after the next right click the
    // cursor returns as "pointing", so the button was tracked while the image was inactive. The
    // final release then brings back the arrow.
    const Step steps[] = {
        {"move",
         [](auto& in) {
             in.MoveTo({100, 200});
         },
         {100, 200},
         "arrow"},
        {"left press",
         [](auto& in) {
             in.Press({300, 400});
         },
         {300, 400},
         "pointing"},
        {"drag",
         [](auto& in) {
             in.MoveTo({320, 380});
         },
         {320, 380},
         "pointing"},
        {"left release",
         [](auto& in) {
             in.Release({321, 381});
         },
         {321, 381},
         "arrow"},
        {"right click",
         [](auto& in) {
             in.RightClick({500, 600});
         },
         {500, 600},
         "hidden"},
        {"move while hidden",
         [](auto& in) {
             in.MoveTo({0, 1920});
         },
         {0, 1920},
         "hidden"},
        {"left press while hidden",
         [](auto& in) {
             in.Press({7, 9});
         },
         {7, 9},
         "hidden"},
        {"right click again",
         [](auto& in) {
             in.RightClick({1079, 1});
         },
         {1079, 1},
         "pointing"},
        {"left release",
         [](auto& in) {
             in.Release({1079, 1});
         },
         {1079, 1},
         "arrow"},
    };
    // Starts the component before any input arrives, so hiding the system cursor is checked apart
    // from the steps.
    world.RunFrames(1);
    EXPECT_FALSE(engine::Cursor::Visible()) << "the system cursor is hidden from the start";
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Input is applied first and the frame run second, so the position must be up to date
        // within the same frame.
        step.act(input);
        world.RunFrames(1);
        EXPECT_NEAR(Tip().x, step.pointer.x, 1e-3);
        EXPECT_NEAR(Tip().y, step.pointer.y, 1e-3);
        EXPECT_EQ(Shown(), step.shown);
    }
}

TEST(SoftwareCursorInTheWorld, AnObjectWithoutARectangleMovesToThePointerPixels) {
    engine::testing::TestWorld world;
    engine::ScriptedInput input;
    engine::Sprite arrow;
    auto& image = engine::GameObject::Create("Arrow").AddComponent<engine::Image>();
    auto& cursor = engine::GameObject::Create("Cursor");
    // Only x and y follow the pointer; the depth of 7 set here has to survive the move.
    cursor.GetTransform().SetPosition({0, 0, 7});
    cursor.AddComponent<CreoCursor>(engine::Ref(&image), &arrow, &arrow);
    input.MoveTo({250, 125});
    world.RunFrames(1);
    EXPECT_EQ(cursor.GetTransform().Position(), engine::Vector3(250, 125, 7));
}

}  // namespace
}  // namespace kelvo
