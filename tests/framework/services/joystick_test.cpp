/*
 * Drives the shipped joystick with scripted finger input and checks what IJoystickService reports:
 * a direction while the finger is down, and one start and one stop event per drag. Input is queued
 * on a ScriptedInput and takes effect when a frame is run. The fixture gets the service from a
 * container and counts its events.
 */
#include "framework/services/joystick.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/content/content_library.h"
#include "engine/engine_classes.h"
#include "engine/input/scripted_input.h"
#include "engine/test_world.h"
#include "framework/container/dependency_container.h"
#include "framework/framework_classes.h"
#include "framework/services/resource_provider.h"
#include "support/app_classes.h"

namespace kelvo {
namespace {

using engine::Vector2;

// The shipped joystick: the lower half of the screen, a ring that jumps to the finger, full
// tilt at 110 canvas units (pixels here: the canvas is at scale 1), a dead zone of 0.1.
class Stick : public ::testing::Test {
protected:
    // The library and the resource provider have to be in place before the container is asked for
    // the service, which needs them to load the joystick.
    Stick() : library(SIREN_ASSETS_DIR, siren::testing::AppClasses()) {
        engine::ContentLibrary::SetCurrent(&library);
        container.RegisterSingle<IResourceProvider>(&resources);
        container.RegisterSingle<IJoystickService, JoystickService>();
        service = container.Single<IJoystickService>();
        service->OnInputStart.Add([this] { ++starts; });
        service->OnInputStop.Add([this] { ++stops; });
    }
    ~Stick() override { engine::ContentLibrary::SetCurrent(nullptr); }
    void Frame() { world.RunFrames(1); }

    engine::testing::TestWorld world;
    engine::ContentLibrary library;
    ResourceProvider resources;
    DependencyContainer container;
    IJoystickService* service;
    int starts = 0, stops = 0;
};

TEST_F(Stick, ReportsTheTiltFromWhereTheFingerWentDownUntilItLifts) {
    engine::ScriptedInput input;
    input.Press({300, 400});
    // The point first touched becomes the centre, so the press alone starts the input with no
    // tilt.
    Frame();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(service->Direction(), Vector2::Zero());

    struct Step {
        Vector2 to;
        Vector2 direction;
    };
    // Tilt is the offset from (300, 400) divided by 110. A move of 55 gives 0.5; (-66, -88) is 110
    // long and gives (-0.6, -0.8); 1000 is cut to 1; 5 gives about 0.045, under the dead zone, so
    // 0.
    const Step steps[] = {
        {{355, 400}, {0.5f, 0}},
        {{300, 1400}, {0, 1}},  // far outside: full tilt, and still this joystick's drag
        {{300 - 66, 400 - 88}, {-0.6f, -0.8f}},
        {{305, 400}, {0, 0}},  // inside the dead zone
    };
    for (const Step& s : steps) {
        input.MoveTo(s.to);
        Frame();
        EXPECT_NEAR(service->Direction().x, s.direction.x, 1e-5f);
        EXPECT_NEAR(service->Direction().y, s.direction.y, 1e-5f);
    }
    EXPECT_EQ(stops, 0);
    input.MoveTo({355, 400});
    // The finger lifts while tilted by half, yet the direction must be zero afterwards rather than
    // keep its last value.
    input.Release({355, 400});
    Frame();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(service->Direction(), Vector2::Zero());

    input.Tap({540, 1500});  // the upper half is not the joystick's
    world.RunFrames(2);
    EXPECT_EQ(starts, 1);
}

TEST_F(Stick, LosingTheControlMidTiltStopsTheInput) {
    engine::ScriptedInput input;
    input.Press({300, 400});
    input.MoveTo({400, 400});
    Frame();
    ASSERT_GT(service->Direction().x, 0.0f);
    // The lookup relies on the joystick being under the first root of the active scene.
    auto* joystick = engine::Scenes::ActiveScene().Root(0).GetComponentInChildren<Joystick>();
    ASSERT_NE(joystick, nullptr);
    // The stop is reported inside this call, with no frame run. Lifting the finger later must not
    // report another.
    joystick->GetGameObject().SetActive(false);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(service->Direction(), Vector2::Zero());
    input.Release({400, 400});
    Frame();
    EXPECT_EQ(stops, 1) << "one stop per start";
}

}  // namespace
}  // namespace kelvo
