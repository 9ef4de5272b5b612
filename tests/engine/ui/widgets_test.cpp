/*
 * Drives sliders and buttons with a scripted pointer on a headless canvas and checks the values,
 * events and looks that result. Pointer input is queued on the ScriptedInput and takes effect when
 * the TestWorld runs a frame, so each gesture is followed by RunFrames before anything is
 * asserted. Canvas pixels equal screen pixels here, which lets pointer positions be worked out
 * directly from the rectangles given to Place and MakeImage.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "ui_test_helpers.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Sliders : public ::testing::Test {
protected:
    Sliders() {
        GameObject& object = GameObject::Create("Volume", &canvas.GetGameObject());
        // The slider spans x from 100 to 500, so a pointer at x stands for the value (x - 100) /
        // 400.
        Place(object, {100, 100, 400, 50});
        slider = &object.AddComponent<Slider>();
        slider->FillImage = &MakeImage(object, {0, 0, 400, 50}, "Fill");
        slider->OnValueChanged.Add([this](float v) { changes.push_back(v); });
    }
    // Declared before the canvas because members are built in order and MakeCanvas creates its
    // object in this world.
    TestWorld world;
    ScriptedInput input;
    Canvas& canvas = MakeCanvas();
    Slider* slider = nullptr;
    std::vector<float> changes;
};

TEST_F(Sliders, ValuesAreClampedAndAChangeIsRaisedOnlyWhenTheValueChanges) {
    slider->SetValue(0.25f);
    slider->SetValue(0.25f);
    // Clamped to 1 and raised as 1, so the SetValue(1) that follows changes nothing and stays
    // silent.
    slider->SetValue(2);
    slider->SetValue(1);
    slider->SetValue(-1);
    slider->SetValueWithoutNotify(0.5f);
    // Silent too: the call before it already stored 0.5 without raising an event.
    slider->SetValue(0.5f);
    EXPECT_THAT(changes, ElementsAre(0.25f, 1.0f, 0.0f));
    EXPECT_EQ(slider->Value(), 0.5f);
    EXPECT_EQ(slider->FillImage->FillAmount(), 0.5f) << "the fill follows the value";
}

TEST_F(Sliders, PressingAndDraggingSetTheValueUnderThePointer) {
    input.Press({200, 120});
    world.RunFrames(1);
    // x = 400 gives (400 - 100) / 400 = 0.75; y plays no part once the drag has begun.
    input.MoveTo({400, 300});  // off the slider: it keeps following along its length
    world.RunFrames(1);
    input.MoveTo({900, 120});
    input.Release({900, 120});
    world.RunFrames(1);
    EXPECT_THAT(changes, ElementsAre(0.25f, 0.75f, 1.0f));

    changes.clear();
    slider->Interactable = false;
    input.Tap({200, 120});
    world.RunFrames(2);
    EXPECT_THAT(changes, IsEmpty());
}

TEST_F(Sliders, ATurnedSliderFollowsThePointerAlongItsDrawnLength) {
    // Stood on end about its pivot, its bottom-left corner (100, 100): the length runs up.
    slider->GetTransform().SetLocalEulerAngles({0, 0, 90});
    // Turned by 90 degrees, the slider covers x from 50 to 100 and y from 100 to 500, so y = 200
    // gives 0.25 and y = 400 gives 0.75.
    input.Press({75, 200});
    world.RunFrames(1);
    input.MoveTo({75, 400});
    input.Release({75, 400});
    world.RunFrames(1);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_NEAR(changes[0], 0.25f, 1e-4f);
    EXPECT_NEAR(changes[1], 0.75f, 1e-4f);
}

TEST(ButtonStates, TheGraphicShowsNormalPressedAndDisabledAsThePointerAndTheFlagsSay) {
    TestWorld world;
    ScriptedInput input;
    Canvas& canvas = MakeCanvas();
    GameObject& panel = GameObject::Create("Panel", &canvas.GetGameObject());
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    Button& button = MakeButton(panel, {100, 100, 200, 100});
    Image& graphic = *button.GetComponent<Image>();
    graphic.Color = Color(1, 0.5f, 0.5f, 1);
    button.NormalColor = Color(1, 1, 1, 1);
    button.PressedColor = Color(0.5f, 0.5f, 0.5f, 1);
    button.DisabledColor = Color(1, 1, 1, 0.25f);
    Sprite normal, unavailable;
    graphic.Sprite = &normal;
    button.DisabledSprite = &unavailable;
    ClickCounter clicks(button);
    world.RunFrames(1);

    // DrawnColor is Color multiplied by the state's colour, channel by channel, and Color itself
    // must stay unchanged. Pressed, for example, draws (1, 0.5, 0.5, 1) times (0.5, 0.5, 0.5, 1) =
    // (0.5, 0.25, 0.25, 1).
    auto expectLook = [&](SelectionState state, Color color, const Sprite* sprite) {
        EXPECT_EQ(button.State(), state);
        EXPECT_EQ(graphic.DrawnColor(), color);
        EXPECT_EQ(graphic.DrawnSprite(), sprite);
        EXPECT_EQ(graphic.Color, Color(1, 0.5f, 0.5f, 1)) << "the designer's colour stays";
    };
    expectLook(SelectionState::Normal, Color(1, 0.5f, 0.5f, 1), &normal);

    input.Press({150, 150});
    world.RunFrames(1);
    expectLook(SelectionState::Pressed, Color(0.5f, 0.25f, 0.25f, 1), &normal);
    input.MoveTo({900, 900});  // held down off the button: still pressed, no click
    world.RunFrames(1);
    expectLook(SelectionState::Pressed, Color(0.5f, 0.25f, 0.25f, 1), &normal);
    input.Release({900, 900});
    world.RunFrames(1);
    expectLook(SelectionState::Normal, Color(1, 0.5f, 0.5f, 1), &normal);
    EXPECT_EQ(clicks.clicks, 0);

    // No frame runs between the flag and the check, so the state, colour and sprite must follow
    // from the flag at once.
    button.Interactable = false;
    expectLook(SelectionState::Disabled, Color(1, 0.5f, 0.5f, 0.25f), &unavailable);
    input.Tap({150, 150});
    world.RunFrames(2);
    EXPECT_EQ(clicks.clicks, 0);

    button.Interactable = true;
    // The button's own flag is true again, so the disabled look now comes from the group on its
    // parent alone.
    group.Interactable = false;
    expectLook(SelectionState::Disabled, Color(1, 0.5f, 0.5f, 0.25f), &unavailable);
    group.Interactable = true;
    expectLook(SelectionState::Normal, Color(1, 0.5f, 0.5f, 1), &normal);
}

TEST(ButtonStates, AnImageThatBelongsToNoSelectableIsDrawnAsItIs) {
    TestWorld world;
    Canvas& canvas = MakeCanvas();
    Image& plain = MakeImage(canvas.GetGameObject(), {0, 0, 10, 10});
    plain.Color = Color(0.2f, 0.4f, 0.6f, 0.8f);
    world.RunFrames(1);
    EXPECT_EQ(plain.DrawnColor(), plain.Color);
    EXPECT_EQ(plain.DrawnSprite(), nullptr);
}

}  // namespace
}  // namespace engine::testing
