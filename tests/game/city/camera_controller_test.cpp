#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "city_world.h"
#include "engine/input/scripted_input.h"
#include "engine/render/camera.h"

namespace game::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// The test city's camera: pitched 60 degrees down at height 20, a 40 degree view, tuned so that
// at 91 frames a second the ground at the screen's centre stays under a sideways drag.
class CameraFixture : public ::testing::Test {
protected:
    CameraFixture() { world.Load(); }

    CameraController& Camera() { return world.Camera(); }
    Vector3 Position() { return Camera().GetTransform().Position(); }
    // Where the ground (y = 0) is seen at this screen point.
    Vector3 GroundAt(Vector2 pixels) {
        const engine::Ray ray = Camera().Camera->ScreenPointToRay(pixels);
        return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
    }
    // Drags from `from` by `by` over `frames` frames, then lets go.
    void Drag(Vector2 from, Vector2 by, int frames) {
        input.Press(from);
        world.RunFrames(1);
        for (int i = 1; i <= frames; ++i) {
            input.MoveTo(from + by * (static_cast<float>(i) / static_cast<float>(frames)));
            world.RunFrames(1);
        }
        input.Release(from + by);
        world.RunFrames(1);
    }

    CityWorld world;
    engine::ScriptedInput input{*world.engine};
};

// The pan's velocity has a gain of 1 over time, so once the drift has died away the camera has
// moved by the whole drag times sensitivity times frame time.
TEST_F(CameraFixture, ASidewaysDragKeepsTheGroundUnderTheFinger) {
    const Vector2 from{540, 960};
    const Vector2 by{-300, 0};
    const Vector3 grabbed = GroundAt(from);
    Drag(from, by, 20);
    world.RunFrames(400);
    const Vector3 under = GroundAt(from + by);
    EXPECT_NEAR(under.x, grabbed.x, 0.05f);
    EXPECT_NEAR(under.z, grabbed.z, 0.05f);
    EXPECT_LT(Camera().CurrentVelocity().Magnitude(), 1e-3f) << "drifted to a stop";
}

TEST_F(CameraFixture, StaysInsideItsBoundsWithoutLosingVelocity) {
    const engine::Bounds box = Camera().CameraBounds()->WorldBounds();
    // A finger moving left pans the camera right, into the box's wall.
    Drag({1000, 960}, {-900, 0}, 3);
    Drag({1000, 960}, {-900, 0}, 3);
    Drag({1000, 960}, {-900, 0}, 3);
    Drag({1000, 960}, {-900, 0}, 3);
    world.RunFrames(10);
    EXPECT_FLOAT_EQ(Position().x, box.max.x) << "stopped at the box's surface";
    EXPECT_GT(Camera().CurrentVelocity().x, 10) << "the wall does not reset the velocity";
    world.RunFrames(400);
    EXPECT_FLOAT_EQ(Position().x, box.max.x);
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
