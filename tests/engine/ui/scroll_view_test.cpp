#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_event_system.h"
#include "ui_test_helpers.h"

namespace engine::testing {
namespace {

// A view of 400 x 600 at (100, 100) onto a list of `rows` buttons 100 high with 10 between,
// padded by 20 at the top: the list begins at the view's top edge (y = 700).
struct ScrollStage {
    explicit ScrollStage(int rows = 10) {
        GameObject& viewObject = GameObject::Create("View", &canvas.GetGameObject());
        Place(viewObject, {100, 100, 400, 600});
        viewObject.AddComponent<Image>();
        view = &viewObject.AddComponent<ScrollRect>();
        GameObject& contentObject = GameObject::Create("Content", &viewObject);
        content = &contentObject.AddComponent<RectTransform>();
        content->SetAnchors({0, 1}, {0, 1});
        content->SetPivot({0, 1});
        content->SetAnchoredPosition({0, 0});
        content->SetSizeDelta({400, 0});
        auto& list = contentObject.AddComponent<VerticalLayoutGroup>();
        list.Spacing = 10;
        list.Padding.Top = 20;
        contentObject.AddComponent<ContentSizeFitter>();
        for (int i = 0; i < rows; ++i) {
            Button& b = MakeButton(contentObject, {0, 0, 400, 100}, "Row " + std::to_string(i));
            clicks.push_back(std::make_unique<ClickCounter>(b));
            buttons.push_back(&b);
        }
        view->Content = Ref<RectTransform>(content);
        UiEventSystem::Current().Surface().OnPress.Add([this](Vector2) { ++surfacePresses; });
        world.RunFrames(1);  // the list lays out and the view wakes
    }

    // Pressed, moved by `path` one frame at a time, released where it ends.
    void Gesture(Vector2 from, std::initializer_list<Vector2> path) {
        input.Press(from);
        world.RunFrames(1);
        Vector2 at = from;
        for (Vector2 step : path) {
            at = step;
            input.MoveTo(at);
            world.RunFrames(1);
        }
        input.Release(at);
        world.RunFrames(1);
    }
    int Clicks(int row) const { return clicks[static_cast<std::size_t>(row)]->clicks; }

    TestWorld world;
    ScriptedInput input;
    Canvas& canvas = MakeCanvas();
    ScrollRect* view = nullptr;
    RectTransform* content = nullptr;
    std::vector<Button*> buttons;
    std::vector<std::unique_ptr<ClickCounter>> clicks;
    int surfacePresses = 0;
};

TEST(ScrollView, TheFitterSizesTheListToItsRows) {
    ScrollStage stage;
    // 20 of padding, 10 rows of 100, 9 gaps of 10.
    EXPECT_EQ(stage.content->Rect(), Rect(100, 700 - 1110, 400, 1110));
    EXPECT_EQ(stage.buttons[0]->GetRectTransform().Rect(), Rect(100, 580, 400, 100));

    // Rows switched off leave the list.
    for (int i = 3; i < 10; ++i)
        stage.buttons[static_cast<std::size_t>(i)]->GetGameObject().SetActive(false);
    stage.world.RunFrames(1);
    EXPECT_EQ(stage.content->Rect().height, 20 + 300 + 20);
}

TEST(ScrollView, ATapPressesTheButtonAndADragScrollsInstead) {
    struct Case {
        const char* what;
        std::vector<Vector2> path;  // from (300, 630), on row 0
        int clicks;
        float scrolled;
    };
    const Case cases[] = {
        {"a tap", {}, 1, 0},
        {"a tremble under the threshold", {{303, 634}, {300, 626}}, 1, 0},
        {"a drag up the list", {{300, 640}, {300, 670}, {300, 730}}, 0, 100},
        {"a drag that comes back", {{300, 700}, {300, 630}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollStage stage;
        stage.input.Press({300, 630});
        stage.world.RunFrames(1);
        EXPECT_EQ(stage.buttons[0]->State(), SelectionState::Pressed);
        Vector2 at{300, 630};
        for (Vector2 p : c.path) {
            at = p;
            stage.input.MoveTo(at);
            stage.world.RunFrames(1);
        }
        if (c.clicks == 0) {
            EXPECT_EQ(stage.buttons[0]->State(), SelectionState::Normal) << "the press was taken over";
            EXPECT_TRUE(stage.view->IsDragging());
        }
        stage.input.Release(at);
        stage.world.RunFrames(1);
        EXPECT_EQ(stage.Clicks(0), c.clicks);
        EXPECT_NEAR(stage.content->AnchoredPosition().y, c.scrolled, 1e-3f);
        EXPECT_EQ(stage.surfacePresses, 0);
    }
}

TEST(ScrollView, WhatLiesOutsideTheViewportTakesNoPress) {
    ScrollStage stage;
    EXPECT_EQ(stage.view->ScreenClipRect(), Rect(100, 100, 400, 600));
    // Row 6 spans y from -80 to 20 on the screen, below the view's bottom edge at 100.
    const Rect row6 = stage.buttons[6]->GetRectTransform().ScreenRect();
    ASSERT_LT(row6.Max().y, 100);
    stage.Gesture(row6.Center(), {});
    EXPECT_EQ(stage.Clicks(6), 0);
    EXPECT_EQ(stage.surfacePresses, 1);

    // Scrolled up into view, it takes presses.
    stage.content->SetAnchoredPosition({0, 300});
    stage.Gesture(stage.buttons[6]->GetRectTransform().ScreenRect().Center(), {});
    EXPECT_EQ(stage.Clicks(6), 1);
    ASSERT_TRUE(RectMask::ClipFor(stage.buttons[6]->GetGameObject()));
    EXPECT_EQ(*RectMask::ClipFor(stage.buttons[6]->GetGameObject()), Rect(100, 100, 400, 600));
}

TEST(ScrollView, DraggedPastAnEndTheListStretchesAndSpringsBack) {
    struct Case {
        const char* what;
        int rows;
        float drag;  // upwards, in pixels
        float rest;  // where the list comes to rest
    };
    const Case cases[] = {
        {"past the top", 10, -300, 0},
        // The list's bottom may rise to the view's bottom: 1110 - 600 = 510.
        {"past the bottom", 10, 900, 510},
        {"a short list rests at the top", 2, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollStage stage(c.rows);
        stage.input.Press({300, 400});
        stage.world.RunFrames(1);
        stage.input.MoveTo({300, 400 + c.drag / 2});
        stage.world.RunFrames(1);
        stage.input.MoveTo({300, 400 + c.drag});
        stage.world.RunFrames(1);
        const float shown = stage.content->AnchoredPosition().y;
        const float over = c.drag - c.rest;
        // Less than the pointer went past the end, but some of it.
        EXPECT_GT(std::fabs(shown - c.rest), 0);
        EXPECT_LT(std::fabs(shown - c.rest), std::fabs(over) * 0.6f);
        EXPECT_NE(stage.view->OutOfBounds(), Vector2::Zero());
        stage.input.Release({300, 400 + c.drag});
        stage.world.RunFrames(1);
        // Still on its way back after a frame, at rest well within a second.
        EXPECT_NE(stage.content->AnchoredPosition().y, c.rest);
        stage.world.Advance(1.0);
        EXPECT_NEAR(stage.content->AnchoredPosition().y, c.rest, 1e-3f);
        EXPECT_EQ(stage.view->OutOfBounds(), Vector2::Zero());
    }
}

}  // namespace
}  // namespace engine::testing
