/*
 * Feeds scripted and raw touch events to the input system and checks what game code reads from
 * Input in each frame. Events are queued, applied together in the Input stage of the next frame
 * and then seen by Update, where a FlagRecorder notes the flags of button 0. Most tests queue
 * something, run a few frames and compare the whole list of recorded flags, so a flag that lasts a
 * frame too long or too short shows up.
 */
#include "engine/input/input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/input/scripted_input.h"
#include "engine/test_world.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// What the pointer flags read in each frame's Update.
struct Flags {
    bool down, held, up;
    bool operator==(const Flags&) const = default;
};

// Adds one entry to frames per Update, so the index of an entry is the number of frames run before
// it.
class FlagRecorder : public Component {
public:
    std::vector<Flags> frames;
    // Called after the flags are noted, so frames.size() is already the number of the current
    // frame, counted from 1.
    std::function<void()> onUpdate;

protected:
    void Update() override {
        frames.push_back(
            {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)});
        if (onUpdate)
            onUpdate();
    }
};

// GoogleTest finds this by its name and prints the flags in words when a comparison fails.
void PrintTo(const Flags& f, std::ostream* os) {
    *os << "{down " << f.down << ", held " << f.held << ", up " << f.up << "}";
}

class InputTest : public ::testing::Test {
protected:
    TestWorld world;
    // Runs in the Input stage after the input system and before the scripted input, as the
    // UI's hook may.
    std::function<void()> inputStageHook;
    // Members are initialised in the order they are declared, and that order sets the order of the
    // hooks: the input system is asked for first, then this hook is added, and input is built
    // after both. Moving a member would change what the tap test covers.
    std::uint64_t hook = [this] {
        world.engine.System<InputSystem>();
        return world.engine.AddStageHook(FrameStage::Input, [this] {
            if (inputStageHook)
                inputStageHook();
        });
    }();
    ScriptedInput input;
    FlagRecorder& recorder = GameObject::Create("Recorder").AddComponent<FlagRecorder>();
};

// The values stand in the order down, held, up.
constexpr Flags kUp{false, false, false};
constexpr Flags kPressed{true, true, false};
constexpr Flags kHeld{false, true, false};
constexpr Flags kReleased{false, false, true};

TEST_F(InputTest, ThisFrameFlagsHoldForExactlyTheFrameTheEventIsAppliedIn) {
    input.Press({10, 20});
    world.RunFrames(3);
    EXPECT_EQ(Input::MousePosition(), Vector2(10, 20));
    // A scripted press counts as a finger as well as a mouse button.
    EXPECT_EQ(Input::TouchCount(), 1);
    input.MoveTo({30, 40});
    world.RunFrames(1);
    EXPECT_EQ(Input::MousePosition(), Vector2(30, 40));
    input.Release({35, 45});
    world.RunFrames(2);
    EXPECT_EQ(Input::MousePosition(), Vector2(35, 45));
    EXPECT_EQ(Input::TouchCount(), 0);
    // Three frames after the press, one for the move and two after the release make six entries;
    // the move changes no flag.
    EXPECT_THAT(recorder.frames, ElementsAre(kPressed, kHeld, kHeld, kHeld, kReleased, kUp));
    EXPECT_FALSE(Input::GetMouseButton(1)) << "only button 0 is held";
}

// Every finger is listed with its id; the first one down is the pointer until it lifts, and the
// others never move it or press for it.
TEST_F(InputTest, EveryFingerIsListedWithItsIdAndTheFirstDownIsThePointer) {
    // Goes to the input system directly, because these events need finger ids of their own.
    InputSystem& in = Input::Current();
    in.QueueTouchDown(7, {10, 10});
    world.RunFrames(1);
    in.QueueTouchDown(3, {50, 50});
    in.QueueTouchMove(3, {60, 60});
    world.RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0), (Touch{7, {10, 10}}));
    EXPECT_EQ(Input::GetTouch(1), (Touch{3, {60, 60}}));
    EXPECT_EQ(Input::MousePosition(), Vector2(10, 10)) << "the second finger is not the pointer";
    EXPECT_TRUE(in.FrameEvents().empty()) << "nor do its events reach the pointer's";

    in.QueueTouchUp(7, {12, 12});
    // Finger 3 is still down, but it does not inherit the pointer from finger 7; only a finger
    // that goes down afterwards takes it.
    in.QueueTouchDown(9, {90, 90});
    world.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    ASSERT_EQ(in.FrameEvents().size(), 2u);
    EXPECT_EQ(in.FrameEvents()[1].type, InputEventType::Press)
        << "with the pointer up, the next finger down is the pointer";
    EXPECT_EQ(in.FrameEvents()[1].touch, 9);
    EXPECT_EQ(Input::MousePosition(), Vector2(90, 90));
    EXPECT_EQ(Input::TouchCount(), 2) << "fingers 3 and 9";

    // Only finger 9 is the pointer now, so its lift alone makes the release recorded for this
    // frame.
    in.QueueTouchUp(3, {60, 60});
    in.QueueTouchUp(9, {95, 95});
    world.RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
    // In the third frame finger 7 lifts and finger 9 presses, so down, held and up all read true.
    EXPECT_THAT(recorder.frames, ElementsAre(kPressed, kHeld, Flags{true, true, true}, kReleased));
}

TEST_F(InputTest, ARightClickIsDownForOneFrameAndLeavesTheLeftButtonAlone) {
    input.RightClick({50, 60});
    world.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::MousePosition(), Vector2(50, 60));
    world.RunFrames(1);
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_THAT(recorder.frames, ElementsAre(kUp, kUp));
}

TEST_F(InputTest, KeyDownLastsOneFrameForThatKeyOnly) {
    input.Key(Key::Space);
    input.Key(Key::Q);
    world.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKeyDown(Key::Q));
    EXPECT_FALSE(Input::GetKeyDown(Key::A));
    EXPECT_FALSE(Input::GetKeyDown(Key::Z));
    world.RunFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    EXPECT_FALSE(Input::GetKeyDown(Key::Q));
}

TEST_F(InputTest, EventsQueuedDuringAFrameWaitForTheNextFrame) {
    recorder.onUpdate = [&] {
        // True only in the first frame's Update, when that frame's input has already been applied;
        // the press therefore shows in the second.
        if (recorder.frames.size() == 1)
            input.Press({1, 1});
    };
    world.RunFrames(3);
    EXPECT_THAT(recorder.frames, ElementsAre(kUp, kPressed, kHeld));
}

TEST_F(InputTest, TapReleasesOneFrameAfterThePressWheneverItIsCalled) {
    input.Tap({5, 5});  // between frames
    world.RunFrames(3);
    recorder.onUpdate = [&] {
        if (recorder.frames.size() == 4)
            input.Tap({5, 5});  // from Update, after the input was applied
    };
    world.RunFrames(4);
    recorder.onUpdate = nullptr;
    inputStageHook = [&] {
        inputStageHook = nullptr;
        input.Tap({5, 5});  // from the Input stage, after the input was applied
    };
    world.RunFrames(3);
    // The first tap shows in frame 1. The second is made in frame 4 and the third in frame 8, each
    // too late for its own frame, so their presses show in frames 5 and 9 and their releases in 6
    // and 10.
    EXPECT_THAT(recorder.frames, ElementsAre(kPressed, kReleased, kUp, kUp, kPressed, kReleased,
                                             kUp, kUp, kPressed, kReleased));
}

TEST_F(InputTest, APressAndReleaseInOneFrameStillReadAsDownAndUp) {
    input.Press({1, 1});
    input.Release({2, 2});
    world.RunFrames(2);
    // Held reads true although the button is up again by the end of the frame, so code that looks
    // only at held does not miss a quick click.
    EXPECT_THAT(recorder.frames, ElementsAre(Flags{true, true, true}, kUp));
}

TEST_F(InputTest, PressesAndReleasesAlwaysAlternateInTheAppliedEvents) {
    input.Press({1, 1});
    input.Press({2, 2});
    input.Release({3, 3});
    input.Release({4, 4});
    world.RunFrames(1);
    std::vector<InputEventType> types;
    for (const InputEvent& e : Input::Current().FrameEvents())
        types.push_back(e.type);
    // A press while already down, or a release while already up, is turned into a move: its
    // position counts, but the button does not change twice.
    EXPECT_THAT(types, ElementsAre(InputEventType::Press, InputEventType::Move,
                                   InputEventType::Release, InputEventType::Move));
    EXPECT_EQ(Input::MousePosition(), Vector2(4, 4));
    world.RunFrames(1);
    EXPECT_TRUE(Input::Current().FrameEvents().empty());
}

}  // namespace
}  // namespace engine::testing
