/*
 * Checks the camera's conversions between world and screen, its rays and its choice of main camera
 * in a headless test world. Cameras are built through one fixture helper, then projected points
 * are compared with hand-worked positions, with their own inverse, or with a fresh calculation
 * from the matrices. Screen points hold pixels measured from the bottom left in x and y, and depth
 * along the camera's Forward in z, negative behind it.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/render/screen.h"
#include "engine/test_world.h"

namespace engine::testing {
namespace {

// The tolerance holds for each axis separately, not for the distance between the points.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Within a hundredth of a pixel, and depth within `depthTolerance`.
void ExpectScreenNear(Vector3 actual, Vector3 expected, float depthTolerance) {
    EXPECT_NEAR(actual.x, expected.x, 1e-2f);
    EXPECT_NEAR(actual.y, expected.y, 1e-2f);
    EXPECT_NEAR(actual.z, expected.z, depthTolerance);
}

// Straight from the matrices, with nothing kept between calls: what a cached projection must
// agree with.
Vector3 Reference(const Camera& camera, Vector3 world) {
    // The 1 in w lets the matrices' translation apply to the point. Depth is taken from the view
    // matrix alone, because clip.z depends on the clip planes.
    const Vector4 clip =
        camera.ProjectionMatrix() * camera.WorldToCameraMatrix() * Vector4(world, 1);
    const Vector3 view = camera.WorldToCameraMatrix().MultiplyPoint3x4(world);
    // Maps -1..1 after the divide to 0..size: on a screen 1080 wide, -1 gives 0, 0 gives 540 and 1
    // gives 1080.
    return {(clip.x / clip.w + 1) * 0.5f * static_cast<float>(camera.PixelWidth()),
            (clip.y / clip.w + 1) * 0.5f * static_cast<float>(camera.PixelHeight()), view.z};
}

class CameraTest : public ::testing::Test {
protected:
    // Position and angles are set in world space after the parent is attached, so a moved or
    // scaled parent does not shift them. A test that wants local values must set them afterwards.
    Camera& Make(Vector3 position = {}, Vector3 euler = {}, GameObject* parent = nullptr) {
        GameObject& o = GameObject::Create("Camera", parent);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetEulerAngles(euler);
        return o.AddComponent<Camera>();
    }
    TestWorld world;
};

// The pixel positions written out in later tests, such as the centre at (540, 960), rest on this
// size.
TEST_F(CameraTest, HeadlessScreenIsPortraitPhone) {
    Camera& camera = Make();
    EXPECT_EQ(camera.PixelWidth(), 1080);
    EXPECT_EQ(camera.PixelHeight(), 1920);
}

// Known positions: the centre, the edges of the view, and depth along Forward.
TEST_F(CameraTest, WorldPointsLandWhereTheViewPutsThem) {
    Camera& perspective = Make({0, 0, -10});
    perspective.SetFieldOfView(90);  // half the view's height equals the depth
    const float aspect = 1080.0f / 1920.0f;
    Camera& ortho = Make({3, 4, -10});
    ortho.SetOrthographic(true);
    ortho.SetOrthographicSize(5);

    struct Case {
        const char* name;
        Camera* camera;
        Vector3 world;
        Vector3 screen;
    };
    // Worked example: the perspective camera is at z = -10, so a point at z = 10 has depth 20 and
    // the view reaches 20 up and 20 * 0.5625 = 11.25 sideways; y = 20 therefore lands on pixel
    // 1920. The orthographic view is centred on (3, 4) and reaches 5 up at any depth, so its top
    // is y = 9 and its bottom y = -1.
    const Case cases[] = {
        {"perspective centre", &perspective, {0, 0, 10}, {540, 960, 20}},
        {"perspective top edge", &perspective, {0, 20, 10}, {540, 1920, 20}},
        {"perspective bottom-left corner", &perspective, {-5 * aspect, -5, -5}, {0, 0, 5}},
        {"perspective right edge", &perspective, {20 * aspect, 0, 10}, {1080, 960, 20}},
        {"behind the camera: negative depth", &perspective, {0, 0, -15}, {540, 960, -5}},
        {"ortho centre", &ortho, {3, 4, 90}, {540, 960, 100}},
        {"ortho top-right corner, any depth", &ortho, {3 + 5 * aspect, 9, 0}, {1080, 1920, 10}},
        {"ortho bottom edge", &ortho, {3, -1, 40}, {540, 0, 50}},
        {"ortho behind", &ortho, {3, 4, -12}, {540, 960, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectScreenNear(c.camera->WorldToScreenPoint(c.world), c.screen, 1e-4f);
        // The inverse must also hold for the negative depths behind the camera.
        ExpectNear(c.camera->ScreenToWorldPoint(c.screen), c.world, 1e-4f * 20);
    }
}

// Screen to world and back, and world to screen and back, for turned cameras under moved and
// scaled parents.
TEST_F(CameraTest, ProjectionAndItsInverseRoundTrip) {
    GameObject& rig = GameObject::Create("Rig");
    rig.GetTransform().SetPosition({5, -2, 7});
    rig.GetTransform().SetEulerAngles({0, 30, 0});
    // The scale must not leak into depth: a depth of 40 still has to mean 40 world units along
    // Forward, not 80 or 20.
    rig.GetTransform().SetLocalScale({2, 2, 2});
    Camera& perspective = Make({}, {20, -15, 5}, &rig);
    perspective.GetTransform().SetLocalPosition({1, 3, -4});
    perspective.SetFieldOfView(45);
    perspective.SetNearClipPlane(0.5f);
    Camera& ortho = Make({-3, 12, 0}, {60, 45, 0}, &rig);
    ortho.SetOrthographic(true);
    ortho.SetOrthographicSize(8);

    const Vector2 pixels[] = {{540, 960}, {0, 0}, {1080, 0}, {0, 1920}, {1080, 1920}, {123, 1700}};
    const float depths[] = {0.5f, 3, 40, 900};
    for (Camera* camera : {&perspective, &ortho}) {
        for (Vector2 p : pixels) {
            for (float depth : depths) {
                SCOPED_TRACE(::testing::Message() << (camera->Orthographic() ? "ortho " : "persp ")
                                                  << p.x << "," << p.y << " depth " << depth);
                const Vector3 screen(p, depth);
                const Vector3 w = camera->ScreenToWorldPoint(screen);
                // The depth tolerance grows with depth, as float error does: 1e-4 up to depth 10,
                // 9e-3 at 900.
                ExpectScreenNear(camera->WorldToScreenPoint(w), screen,
                                 1e-5f * std::max(depth, 10.0f));
                EXPECT_NEAR(Vector3::Dot(w - camera->GetTransform().Position(),
                                         camera->GetTransform().Forward()),
                            depth, 1e-4f * depth + 1e-4f)
                    << "depth is distance along Forward";
            }
        }
    }
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndPassThroughThePixel) {
    Camera& perspective = Make({1, 2, 3}, {10, 200, 0});
    perspective.SetNearClipPlane(0.25f);
    Camera& ortho = Make({1, 2, 3}, {10, 200, 0});
    ortho.SetOrthographic(true);
    // A negative near plane puts the orthographic ray origins 2 units behind the camera, which the
    // depth check below must still find.
    ortho.SetNearClipPlane(-2);
    for (Camera* camera : {&perspective, &ortho}) {
        for (Vector2 p :
             {Vector2(540, 960), Vector2(0, 0), Vector2(1080, 1920), Vector2(70, 1500)}) {
            SCOPED_TRACE(::testing::Message()
                         << (camera->Orthographic() ? "ortho " : "persp ") << p.x << "," << p.y);
            const Ray ray = camera->ScreenPointToRay(p);
            EXPECT_NEAR(ray.direction.Magnitude(), 1, 1e-6f);
            ExpectScreenNear(camera->WorldToScreenPoint(ray.origin),
                             Vector3(p, camera->NearClipPlane()), 1e-5f);
            // Depth 60 lies beyond both near planes, so the vector from the origin to this point
            // has length and points the same way as the ray.
            const Vector3 far = camera->ScreenToWorldPoint(Vector3(p, 60));
            const Vector3 toFar = far - ray.origin;
            ExpectNear(ray.direction, toFar.Normalized(), 1e-5f);
        }
    }
    EXPECT_EQ(ortho.ScreenPointToRay({0, 0}).direction, ortho.ScreenPointToRay({900, 10}).direction)
        << "orthographic rays are parallel";
}

// Projections are kept between calls; each kind of change must still show at once.
TEST_F(CameraTest, ProjectionFollowsEveryChangeAtOnce) {
    GameObject& rig = GameObject::Create("Rig");
    Camera& camera = Make({0, 1, -10}, {}, &rig);
    const Vector3 point(2, 3, 15);
    // Both results are kept because some changes show in only one: moving the near plane shifts
    // the ray origin but leaves the screen point where it was.
    struct Seen {
        Vector3 screen;
        Vector3 rayOrigin;
        bool operator==(const Seen&) const = default;
    };
    const auto look = [&] {
        return Seen{camera.WorldToScreenPoint(point), camera.ScreenPointToRay({100, 200}).origin};
    };
    // The order matters, since each change builds on the ones before. The field of view is changed
    // while the camera is still perspective, and the orthographic size only after the switch, as
    // neither would show in the other mode. Unparenting passes false to keep the local pose, so
    // the camera loses the rig's offset and scale and the view moves.
    const std::function<void()> changes[] = {
        [&] {
            rig.GetTransform().SetPosition({0.5f, 0, 0});
        },
        [&] {
            rig.GetTransform().SetLocalScale({1, 1.5f, 1});
        },
        [&] {
            camera.GetTransform().SetLocalEulerAngles({0, 5, 0});
        },
        [&] { camera.SetFieldOfView(35); },
        [&] { camera.SetNearClipPlane(1); },
        [&] { Screen::Current().SetSize(1920, 1080); },
        [&] { camera.GetTransform().SetParent(nullptr, false); },
        [&] { camera.SetOrthographic(true); },
        [&] { camera.SetOrthographicSize(2); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        // Looking before the change gives the camera a projection to keep, so a stale one would
        // show up in the second look.
        const Seen before = look();
        changes[i]();
        const Seen after = look();
        EXPECT_FALSE(before == after);
        ExpectScreenNear(after.screen, Reference(camera, point), 1e-4f);
        EXPECT_NEAR(camera.WorldToCameraMatrix().MultiplyPoint3x4(after.rayOrigin).z,
                    camera.NearClipPlane(), 1e-5f);
    }
}

TEST_F(CameraTest, MainPrefersTheMarkedCameraAmongEnabledOnes) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& first = Make();
    Camera& marked = Make();
    EXPECT_EQ(Camera::Main(), &first) << "none marked: the first enabled";
    marked.IsMain = true;
    EXPECT_EQ(Camera::Main(), &marked);
    // The mark stays set, but a disabled camera is passed over and the unmarked one is chosen
    // again.
    marked.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &first);
    Camera& other = Make();
    other.IsMain = true;
    // Enabling puts the camera behind those already enabled, so `other` wins although `marked` was
    // created first.
    marked.SetEnabled(true);
    EXPECT_EQ(Camera::Main(), &other) << "the earliest enabled of the marked ones";
    // Deactivating the object takes its camera out of the choice just as disabling the component
    // does.
    other.GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), &marked);
    GameObject::Destroy(marked.GetGameObject());
    // A frame runs after Destroy before Main is asked again, and `marked` must not be used from
    // here on. `other` is still marked but inactive, which leaves `first`.
    world.RunFrames(1);
    EXPECT_EQ(Camera::Main(), &first);
}

}  // namespace
}  // namespace engine::testing
