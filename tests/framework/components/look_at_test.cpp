/*
 * Checks a component that turns its object so that the forward axis points away from a target,
 * which leaves the front face towards it. The fixture pairs a label with a camera transform; each
 * test places them, runs frames and reads the resulting rotation. A table covers directions and
 * the vertical limit, and the other tests cover a rotated parent and the situations in which the
 * rotation has to be left alone.
 */
#include "framework/components/look_at.h"

#include <gtest/gtest.h>

#include "engine/test_world.h"

namespace kelvo {
namespace {

using engine::Vector3;

// Compares by the shortest angular difference, because Euler angles wrap: 359.995 against an
// expected 0 differs by 0.005 and passes, where plain subtraction would report nearly 360.
void ExpectAngles(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(engine::DeltaAngle(actual.x, expected.x), 0, 0.01) << "pitch " << actual.x;
    EXPECT_NEAR(engine::DeltaAngle(actual.y, expected.y), 0, 0.01) << "yaw " << actual.y;
    EXPECT_NEAR(engine::DeltaAngle(actual.z, expected.z), 0, 0.01) << "roll " << actual.z;
}

class Facing : public ::testing::Test {
protected:
    Facing() {
        label = &engine::GameObject::Create("Label").AddComponent<LookAt>();
        camera = &engine::GameObject::Create("Camera").GetTransform();
        label->Target = engine::Ref(camera);
    }
    engine::testing::TestWorld world;
    LookAt* label;
    engine::Transform* camera;
};

TEST_F(Facing, TurnsAwayFromTheTargetAndStaysUpright) {
    struct Case {
        Vector3 own, target;
        Vector3 angles;  // Euler degrees: pitch, yaw, roll
    };
    // Expected angles follow from own minus target. From (1,1,1) with the target at (0,1,0), that
    // is (1,0,1), a yaw of 45. A target 3 up and 3 times the square root of 3 in front gives a
    // slope of 3 / 5.196, a pitch of 30. A target below turns the pitch the other way, so 45
    // becomes 315.
    const Case cases[] = {
        // A camera in front looks at the label's unturned face: its text reads left to right.
        {{0, 0, 0}, {0, 0, -10}, {0, 0, 0}},
        {{0, 0, 0}, {0, 0, 10}, {0, 180, 0}},
        {{0, 0, 0}, {-4, 0, 0}, {0, 90, 0}},
        {{0, 0, 0}, {4, 0, 0}, {0, 270, 0}},
        {{1, 1, 1}, {0, 1, 0}, {0, 45, 0}},
        // A camera above and in front tips the label's top back.
        {{0, 0, 0}, {0, 3, -3}, {45, 0, 0}},
        {{0, 0, 0}, {0, -3, -3}, {315, 0, 0}},
        {{5, 2, 5}, {5, 2 + 3, 5 - 3 * 1.7320508f}, {30, 0, 0}},
        // Straight below: no upright turn exists, the front points up.
        {{0, 0, 0}, {0, -5, 0}, {270, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "target " << c.target.x << "," << c.target.y << "," << c.target.z);
        label->GetTransform().SetPosition(c.own);
        camera->SetPosition(c.target);
        world.RunFrames(1);
        ExpectAngles(label->GetTransform().EulerAngles(), c.angles);
        // Checks the direction independently of the Euler angles: the dot product of two unit
        // vectors is 1 only when they point the same way.
        const Vector3 away = (c.own - c.target).Normalized();
        EXPECT_NEAR(Vector3::Dot(label->GetTransform().Forward(), away), 1, 1e-5);
    }
}

TEST_F(Facing, WorksInTheWorldUnderATurnedParent) {
    auto& parent = engine::GameObject::Create("Station").GetTransform();
    parent.SetEulerAngles({0, 60, 10});
    parent.SetPosition({3, 0, 0});
    // The false keeps the label's local position of zero, so it lands on the parent at (3,0,0),
    // straight behind the camera's x. The expected world angles are then zero, although the parent
    // is turned by 60 and 10 degrees; writing the result as a local rotation would fail here.
    label->GetTransform().SetParent(&parent, false);
    camera->SetPosition({3, 0, -8});
    world.RunFrames(1);
    ExpectAngles(label->GetTransform().EulerAngles(), {0, 0, 0});
}

TEST_F(Facing, KeepsItsRotationWithoutATargetOrADirection) {
    // A rotation with all three angles set, so that a reset to identity or a levelled roll would
    // show.
    const engine::Quaternion start = engine::Quaternion::Euler(10, 20, 30);
    label->GetTransform().SetRotation(start);
    label->Target = nullptr;
    world.RunFrames(2);
    EXPECT_EQ(label->GetTransform().Rotation(), start);

    label->Target = engine::Ref(camera);
    engine::GameObject::Destroy(camera->GetGameObject());
    world.RunFrames(2);
    EXPECT_EQ(label->GetTransform().Rotation(), start) << "a destroyed target is no target";

    // The new object has the label's own position, so the difference is a zero vector and gives no
    // direction to turn to.
    auto& spot = engine::GameObject::Create("Spot").GetTransform();
    label->Target = engine::Ref(&spot);
    world.RunFrames(1);
    EXPECT_EQ(label->GetTransform().Rotation(), start) << "standing on the target";
}

}  // namespace
}  // namespace kelvo
