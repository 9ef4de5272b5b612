#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "city_world.h"
#include "engine/input/scripted_input.h"
#include "engine/render/camera.h"
#include "game/city/level.h"
#include "support/city_harness.h"

namespace game::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// Where the ground (y = 0) is seen at this screen point.
Vector3 GroundAt(const engine::Camera& camera, Vector2 pixels) {
    const engine::Ray ray = camera.ScreenPointToRay(pixels);
    return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
}

// Drags from `from` by `by` over `frames` frames, then lets go.
template <typename World>
void Drag(World& world, engine::ScriptedInput& input, Vector2 from, Vector2 by, int frames) {
    input.Press(from);
    world.RunFrames(1);
    for (int i = 1; i <= frames; ++i) {
        input.MoveTo(from + by * (static_cast<float>(i) / static_cast<float>(frames)));
        world.RunFrames(1);
    }
    input.Release(from + by);
    world.RunFrames(1);
}

// The test city's camera: pitched 60 degrees down at height 20, a 40 degree view.
class CameraFixture : public ::testing::Test {
protected:
    CameraFixture() { world.Load(); }

    CameraController& Camera() { return world.Camera(); }
    Vector3 Position() { return Camera().GetTransform().Position(); }

    CityWorld world;
    engine::ScriptedInput input{*world.engine};
};

// Once the glide has died away, the ground point first pressed lies under where the finger
// let go, whichever way it went and wherever on the screen; the camera keeps its height. The
// pan's velocity has a gain of 1 over time, and each frame's share is the ground the finger
// crossed that frame, so a slower frame rate pans as far.
TEST(CameraDrag, KeepsTheGroundUnderTheFingerOnBothAxes) {
    struct Case {
        const char* name;
        Vector2 from, by;
        double frameTime = 1.0 / 91.0;
    };
    const Case cases[] = {
        {"sideways", {540, 960}, {-300, 0}},
        {"up", {540, 960}, {0, 300}},
        {"down", {540, 960}, {0, -250}},
        {"diagonal", {540, 960}, {200, 200}},
        {"near the bottom corner", {250, 400}, {250, -150}},
        {"near the top", {700, 1600}, {-150, 200}},
        {"at 30 frames a second", {540, 960}, {-150, 250}, 1.0 / 30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CityWorld world(c.frameTime);
        world.Load();
        engine::ScriptedInput input(*world.engine);
        const engine::Camera& camera = *world.Camera().Camera;
        const float height = world.Camera().GetTransform().Position().y;
        const Vector3 grabbed = GroundAt(camera, c.from);
        Drag(world, input, c.from, c.by, 20);
        const Vector3 atRelease = world.Camera().GetTransform().Position();
        world.Advance(5);
        EXPECT_GT((world.Camera().GetTransform().Position() - atRelease).Magnitude(), 0.5f)
            << "glides on after the release";
        const Vector3 under = GroundAt(camera, c.from + c.by);
        EXPECT_NEAR(under.x, grabbed.x, 0.02f);
        EXPECT_NEAR(under.z, grabbed.z, 0.02f);
        EXPECT_FLOAT_EQ(world.Camera().GetTransform().Position().y, height);
        EXPECT_LT(world.Camera().CurrentVelocity().Magnitude(), 1e-4f) << "drifted to a stop";
    }
}

// The shipped cities' camera (30 units up, pitched 54 degrees) as the player gets it: a
// station under the finger stays under it, across and along the city.
TEST(CameraDrag, TheShippedCitiesKeepTheStationUnderTheFinger) {
    for (const char* scene : {"Level1", "Level2"}) {
        SCOPED_TRACE(scene);
        siren::testing::CityHarness city({}, scene);
        engine::ScriptedInput input(city.Engine());
        CameraController& controller = *city.Single<CameraController>();
        const engine::Camera& camera = *controller.Camera;
        const Level& level = city.Level();
        const engine::Transform& station = level.Districts.front()->PoliceStation->GetTransform();
        for (const Vector2 by : {Vector2{100, 0}, Vector2{0, 100}, Vector2{-80, -80}}) {
            SCOPED_TRACE(::testing::Message() << by.x << ", " << by.y);
            const Vector3 seen = camera.WorldToScreenPoint(station.Position());
            const Vector2 from{seen.x, seen.y};
            Drag(city, input, from, by, 10);
            city.Advance(5);
            const Vector3 now = camera.WorldToScreenPoint(station.Position());
            EXPECT_NEAR(now.x, from.x + by.x, 1.0f);
            EXPECT_NEAR(now.y, from.y + by.y, 1.0f);
        }
    }
}

// Across and along the city: the camera stops at the box's wall, at its own height, and its
// velocity keeps pushing.
TEST(CameraBounds, HoldTheCameraWithoutLosingVelocity) {
    struct Case {
        const char* name;
        Vector2 from, by;
        float Vector3::*axis;
    };
    // A finger moving left pans the camera right (+x); one moving down pans it north (+z).
    const Case cases[] = {{"across", {1000, 960}, {-900, 0}, &Vector3::x},
                          {"along", {540, 1800}, {0, -1600}, &Vector3::z}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CityWorld world;
        world.Load();
        engine::ScriptedInput input(*world.engine);
        CameraController& camera = world.Camera();
        const engine::Bounds box = camera.CameraBounds()->WorldBounds();
        const float height = camera.GetTransform().Position().y;
        for (int i = 0; i < 4; ++i)
            Drag(world, input, c.from, c.by, 3);
        world.RunFrames(10);
        EXPECT_FLOAT_EQ(camera.GetTransform().Position().*c.axis, box.max.*c.axis)
            << "stopped at the box's surface";
        EXPECT_FLOAT_EQ(camera.GetTransform().Position().y, height);
        EXPECT_GT(camera.CurrentVelocity().*c.axis, 0.08f)
            << "the wall does not reset the velocity (world units a frame)";
        world.RunFrames(400);
        EXPECT_FLOAT_EQ(camera.GetTransform().Position().*c.axis, box.max.*c.axis);
    }
}

TEST_F(CameraFixture, GlidesToTheFirstTargetOnlyAndIgnoresDragsMeanwhile) {
    const Vector3 start = Position();
    engine::GameObject& first = engine::GameObject::Create("First");
    first.GetTransform().SetPosition({2.5f, 0, 0});
    engine::GameObject& second = engine::GameObject::Create("Second");
    second.GetTransform().SetPosition({22.5f, 0, 0});
    Camera().MoveToTarget(&first.GetTransform());
    Camera().MoveToTarget(&second.GetTransform());
    EXPECT_FALSE(Camera().MoveAllowed());
    input.Press({540, 960});
    world.RunFrames(1);
    input.MoveTo({140, 960});
    world.Advance(0.6);
    input.Release({140, 960});
    world.RunFrames(1);
    const Vector3 end = Position();
    EXPECT_NEAR(end.x, 2.5f, 1e-4);
    EXPECT_NEAR(end.y, start.y, 1e-4) << "the glide keeps the camera's height";
    EXPECT_NEAR(end.z, -11.547f, 1e-3);
    EXPECT_TRUE(Camera().MoveAllowed());
    EXPECT_EQ(Camera().CurrentVelocity(), Vector3::Zero());
}

}  // namespace
}  // namespace game::testing
