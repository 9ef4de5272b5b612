/*
 * Drives one slider from code and from a scripted pointer, and checks the values it raises. The
 * fixture puts the slider on a canvas and collects what OnValueChanged passes in changes, which
 * the tests compare in order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/slider.h"
#include "ui_test_helpers.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Sliders : public ::testing::Test {
protected:
    Sliders() {
        GameObject& object = GameObject::Create("Volume", &canvas.GetGameObject());
        // The slider spans x from 100 to 500, so a pointer at x gives (x - 100) / 400: 200 gives
        // 0.25.
        Place(object, {100, 100, 400, 50});
        slider = &object.AddComponent<Slider>();
        slider->FillImage = &MakeImage(object, {0, 0, 400, 50}, "Fill");
        slider->OnValueChanged.Add([this](float v) { changes.push_back(v); });
    }
    TestWorld world;
    ScriptedInput input;
    Canvas& canvas = MakeCanvas();
    Slider* slider = nullptr;
    std::vector<float> changes;
};

TEST_F(Sliders, ValuesAreClampedAndAChangeIsRaisedOnlyWhenTheValueChanges) {
    slider->SetValue(0.25f);
    slider->SetValue(0.25f);
    slider->SetValue(2);
    slider->SetValue(1);
    slider->SetValue(-1);
    // Moves the value from 0 to 0.5 silently, so the SetValue after it finds nothing to change and
    // raises nothing.
    slider->SetValueWithoutNotify(0.5f);
    slider->SetValue(0.5f);
    EXPECT_THAT(changes, ElementsAre(0.25f, 1.0f, 0.0f));
    EXPECT_EQ(slider->Value(), 0.5f);
    EXPECT_EQ(slider->FillImage->FillAmount(), 0.5f) << "the fill follows the value";
}

TEST_F(Sliders, PressingAndDraggingSetTheValueUnderThePointer) {
    input.Press({200, 120});
    world.RunFrames(1);
    input.MoveTo({400, 300});  // off the slider: it keeps following along its length
    world.RunFrames(1);
    // (900 - 100) / 400 is 2, which is clamped to 1.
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

}  // namespace
}  // namespace engine::testing
