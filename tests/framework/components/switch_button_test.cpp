/*
 * Tests a button that alternates between a pressed and an unpressed event, and a variant that also
 * recolours a background image. The fixture sends real taps through a canvas, while the plain test
 * raises the click event directly and needs no screen. The handlers record the colour at the
 * moment they run, which fixes the order of event and recolouring. Start-up matters too: clicks
 * count from the first frame on, and a missing button makes the start fail.
 */
#include "framework/components/switch_button.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/ui_test_helpers.h"

namespace kelvo {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A starting colour that differs from both switch colours, so an untouched background can be
// recognised.
const engine::Color kGrey{0.5f, 0.5f, 0.5f};
const engine::Color kDefault{0.1f, 0.8f, 0.2f};
const engine::Color kPressed{0.9f, 0.1f, 0.1f};

// A colour switch on a real button, clicked by tapping the screen.
class Toggle : public ::testing::Test {
protected:
    Toggle() {
        engine::Canvas& canvas = engine::testing::MakeCanvas();
        button = &engine::testing::MakeButton(canvas.GetGameObject(), {100, 100, 200, 80});
        background = button->GetComponent<engine::Image>();
        background->Color = kGrey;
        toggle = &button->GetGameObject().AddComponent<ColorSwitchButton>(
            engine::Ref<engine::Button>(button), engine::Ref<engine::Image>(background), kDefault,
            kPressed);
        // Each note shows the colour the background had when the event was raised.
        toggle->OnButtonPressed.Add(
            [this] { notes.push_back("pressed " + Name(background->Color)); });
        toggle->OnButtonUnpressed.Add(
            [this] { notes.push_back("unpressed " + Name(background->Color)); });
    }
    void Click() {
        // The centre of the button's rectangle: 100 + 200 / 2 = 200 and 100 + 80 / 2 = 140.
        input.Tap({200, 140});
        world.RunFrames(2);
    }
    static std::string Name(engine::Color c) {
        return c == kGrey      ? "grey"
               : c == kDefault ? "default"
               : c == kPressed ? "pressed"
                               : "other";
    }

    engine::testing::TestWorld world;
    engine::ScriptedInput input;
    engine::Button* button;
    engine::Image* background;
    ColorSwitchButton* toggle;
    std::vector<std::string> notes;
};

TEST_F(Toggle, ClicksAlternateTheEventsAndTheColourFollowsEachEvent) {
    struct Step {
        std::string note;    // the event raised and the colour its handlers saw
        std::string colour;  // after the click
    };
    // Handlers run before the colour changes, so each note carries the colour left by the previous
    // click. The first handler sees grey because starting does not recolour the image. The pressed
    // event is followed by the default colour and the unpressed event by the pressed colour; the
    // names do not line up.
    const Step steps[] = {{"pressed grey", "default"},
                          {"unpressed default", "pressed"},
                          {"pressed pressed", "default"},
                          {"unpressed default", "pressed"}};
    for (const Step& step : steps) {
        notes.clear();
        Click();
        EXPECT_THAT(notes, ElementsAre(step.note));
        EXPECT_EQ(Name(background->Color), step.colour);
    }
}

TEST_F(Toggle, AButtonThatOutlivesItsToggleNoLongerReachesIt) {
    Click();
    // Destroys just the component. The button and its image live on, so the next tap still raises
    // a click, and the toggle must have let go of its subscription by then. The colour stays as
    // the first click left it.
    engine::GameObject::Destroy(*toggle);
    world.RunFrames(1);
    notes.clear();
    Click();
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(Name(background->Color), "default");
}

TEST(SwitchButtonPlain, RaisesOnlyItsEventsAndNeedsItsButton) {
    engine::testing::TestWorld world;
    engine::LogCapture log;
    engine::Button& button = engine::GameObject::Create("Button").AddComponent<engine::Button>();
    auto& toggle = button.GetGameObject().AddComponent<SwitchButton>(engine::Ref(&button));
    std::vector<std::string> heard;
    toggle.OnButtonPressed.Add([&] { heard.push_back("pressed"); });
    toggle.OnButtonUnpressed.Add([&] { heard.push_back("unpressed"); });
    // Raised before any frame has run, so it must neither raise an event nor flip the state. The
    // later sequence beginning with "pressed" confirms the second part.
    button.OnClick.Raise();
    EXPECT_TRUE(heard.empty()) << "it listens once it has started";
    world.RunFrames(1);
    for (int i = 0; i < 3; ++i)
        button.OnClick.Raise();
    EXPECT_THAT(heard, ElementsAreArray({"pressed", "unpressed", "pressed"}));

    // Without its button, starting fails, and says so.
    engine::GameObject::Create("Loose").AddComponent<SwitchButton>();
    world.RunFrames(1);
    // Stops the test here if the count is wrong, since the next line reads the first entry. It
    // also shows that the earlier, properly wired toggle logged nothing.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_THAT(log.Lines()[0].text, ::testing::StartsWith("Start of 'Loose' failed"));
}

}  // namespace
}  // namespace kelvo
