/*
 * Checks the line between devices and the engine, using a headless backend where one is needed.
 * Device events go through a router that turns them into input events, or stops the run on quit.
 * Other tests run the engine loop until an error ends it, and play sounds on the backend's audio
 * device, which counts plays and stops.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/input_router.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/test_world.h"

namespace engine::testing {
namespace {

using T = DeviceEventType;

// Builds an event on the line y = 0; the finger matters only to touch events, so mouse cases leave
// it at 0.
DeviceEvent At(T type, float x, std::int64_t finger = 0) {
    DeviceEvent e;
    e.type = type;
    e.position = {x, 0};
    e.touchId = finger;
    return e;
}

TEST(DeviceInputRouter, TheFirstFingerIsThePointerAndFocusLossLetsGo) {
    struct Case {
        const char* what;
        std::vector<DeviceEvent> events;
        std::vector<InputEventType> expected;
        float lastX;
    };
    using I = InputEventType;
    // lastX is where the pointer ends up. Focus loss carries x = 0, yet the expected x is 4 or 5:
    // the release happens at the last known position, not at the event's own.
    const Case cases[] = {
        {"mouse",
         {At(T::PointerDown, 1), At(T::PointerMove, 2), At(T::PointerUp, 3)},
         {I::Press, I::Move, I::Release},
         3},
        {"second finger ignored",
         {At(T::TouchDown, 1, 7), At(T::TouchDown, 5, 8), At(T::TouchMove, 6, 8),
          At(T::TouchMove, 2, 7), At(T::TouchUp, 6, 8), At(T::TouchUp, 3, 7)},
         {I::Press, I::Move, I::Release},
         3},
        {"focus lost", {At(T::PointerDown, 4), At(T::FocusLost, 0)}, {I::Press, I::Release}, 4},
        {"focus lost with a finger down",
         {At(T::TouchDown, 4, 2), At(T::TouchMove, 5, 2), At(T::FocusLost, 0)},
         {I::Press, I::Move, I::Release},
         5},
        {"focus lost while up", {At(T::FocusLost, 0)}, {}, 0},
    };
    for (const Case& c : cases) {
        // A new world and router for each case, so no held finger or queued event carries over.
        TestWorld world;
        InputSystem& input = world.engine.System<InputSystem>();
        DeviceInputRouter router;
        EXPECT_TRUE(router.Route(c.events, input)) << c.what;
        world.RunFrames(1);
        std::vector<InputEventType> got;
        for (const InputEvent& e : input.FrameEvents())
            got.push_back(e.type);
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(input.PointerPosition().x, c.lastX) << c.what;
        EXPECT_TRUE(input.Touches().empty()) << c.what;
    }
}

TEST(DeviceInputRouter, QuitStopsTheRunAndDropsWhatFollows) {
    TestWorld world;
    InputSystem& input = world.engine.System<InputSystem>();
    DeviceInputRouter router;
    // Route returns false on quit, and the press after it in the same batch never reaches the
    // input system.
    EXPECT_FALSE(router.Route({At(T::Quit, 0), At(T::PointerDown, 1)}, input));
    world.RunFrames(1);
    EXPECT_TRUE(input.FrameEvents().empty());

    // The engine's loop ends on it too.
    HeadlessBackend backend;
    backend.Input().Push(At(T::Quit, 0));
    // The quit is already waiting when the run starts, so none of the 10 frames is counted.
    EXPECT_EQ(world.engine.Run(backend, 10), 0);
}

// Stops the run with an error in the frame it is told to.
class Failing : public Component {
public:
    // Frames are counted from 1 before the comparison, so the default of 0 does not match the
    // first update.
    int atFrame = 0;
    int frames = 0;

protected:
    void Update() override {
        if (++frames == atFrame) {
            Engine::Current().StopWithError("Scenes/Boot.json: the boot stopped");
            Engine::Current().StopWithError("a later fault");
        }
    }
};

TEST(EngineRun, AnErrorEndsTheRunAfterItsFrameAndTheFirstMessageIsKept) {
    TestWorld world;
    HeadlessBackend backend;
    auto& failing = GameObject::Create("Failing").AddComponent<Failing>();
    failing.atFrame = 3;
    LogCapture log;
    // The failing frame is finished and counted, hence 3 and not 2.
    EXPECT_EQ(world.engine.Run(backend, 100), 3);
    EXPECT_EQ(world.engine.StopError(), "Scenes/Boot.json: the boot stopped");
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"a later fault"}) << "only logged";
    EXPECT_EQ(world.engine.Run(backend, 100), 0) << "a stopped engine stays stopped";
}

TEST(AudioDevice, SourcesPlayStopAndSetVolumeOnTheBackendsDevice) {
    TestWorld world;
    HeadlessBackend backend;
    // Must come before Play, so that the sound goes to this backend's device.
    world.engine.SetBackend(backend);
    AudioClip clip;
    clip.File = "Sounds/Click.wav";
    clip.Length = 1;
    AudioSource& source = GameObject::Create("Speaker").AddComponent<AudioSource>();
    source.Clip = &clip;
    source.SetVolume(0.5f);
    source.Play();
    EXPECT_EQ(backend.Audio().PlayCount(), 1);
    EXPECT_EQ(backend.Audio().LastPlayed().file, "Sounds/Click.wav");
    EXPECT_EQ(backend.Audio().LastPlayed().volume, 0.5f);
    // Playing is the engine's to know, by the clip's length.
    EXPECT_TRUE(source.IsPlaying());
    // Just past the clip's 1 second. The device reports nothing back; the passing of time alone
    // ends the sound.
    world.Advance(1.01);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    source.GetGameObject().SetActive(false);
    // The second stop comes from deactivating the object.
    EXPECT_EQ(backend.Audio().StopCount(), 2);  // the new play stopped the old voice first
}

}  // namespace
}  // namespace engine::testing
