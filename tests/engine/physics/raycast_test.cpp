/*
 * Checks what rays hit, where they hit it and which colliders they pass over. The fixture owns a
 * TestWorld and helpers that place spheres and boxes; tests then cast through Physics and compare
 * the collider's name, the hit point and the distance with values worked out by hand. Most rays
 * run along +Z from z = -10, so the expected number is usually the z of the nearest front face.
 * Several tests change an object between two casts with no frame run in between, which requires
 * the second cast to see the change at once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics.h"
#include "engine/physics/project_settings.h"
#include "engine/render/camera.h"
#include "engine/test_world.h"

namespace engine::testing {
namespace {

// Compares axis by axis, so a failure shows which coordinate is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class Raycasts : public ::testing::Test {
protected:
    // The position is set after parenting and is a world position, so the object lands there
    // whatever its parent's transform is. The collider is left to the caller.
    GameObject& Object(const char* name, Vector3 position, int layer = 0,
                       GameObject* parent = nullptr) {
        GameObject& o = GameObject::Create(name, parent);
        o.GetTransform().SetPosition(position);
        o.SetLayer(layer);
        return o;
    }
    SphereCollider& Sphere(const char* name, Vector3 position, float radius, int layer = 0) {
        auto& s = Object(name, position, layer).AddComponent<SphereCollider>();
        s.SetRadius(radius);
        return s;
    }
    BoxCollider& Box(const char* name, Vector3 position, Vector3 size, int layer = 0) {
        auto& b = Object(name, position, layer).AddComponent<BoxCollider>();
        b.SetSize(size);
        return b;
    }
    // The name of what a ray straight along +Z from `origin` hits first, or "".
    std::string Along(Vector3 origin, int mask = LayerMask::kEverything,
                      TriggerHits triggers = TriggerHits::Hit) {
        // Returning "" for a miss lets a test state "nothing hit" in the same comparison as a
        // name, provided that no object in the test has an empty name.
        RaycastHit hit;
        if (!Physics::Raycast(Ray(origin, Vector3::Forward()), mask, hit, triggers))
            return "";
        return hit.collider->Name();
    }

    // Built anew for each test before its body runs, so objects made by one test are not in the
    // way of another's rays.
    TestWorld world;
};

// A tap on the screen centre finds the nearest collider under it, skipping masked layers even
// when they are nearer.
TEST_F(Raycasts, FromTheScreenTheNearestUnmaskedColliderIsHit) {
    // A layer's number is its index in this list: Interface is 1, Buildings 2 and Cars 3.
    ProjectSettings settings;
    settings.Layers = {"Default", "Interface", "Buildings", "Cars"};
    const int buildings = LayerMask::NameToLayer(settings, "Buildings");
    const int cars = LayerMask::NameToLayer(settings, "Cars");
    GameObject& eye = GameObject::Create("Camera");
    eye.GetTransform().SetPosition({0, 0, -20});
    Camera& camera = eye.AddComponent<Camera>();

    // Front faces seen from the camera at z = -20: the billboard at -10 - 0.25 = -10.25, the car
    // at 0 - 1 = -1, the station at 5 - 1 = 4. The aside sphere sits 3 to the right, clear of the
    // central ray.
    Box("Billboard", {0, 0, -10}, {2, 2, 0.5f}, LayerMask::NameToLayer(settings, "Interface"));
    Sphere("Car", {0, 0, 0}, 1, cars);
    Box("Station", {0, 0, 5}, {6, 6, 2}, buildings);
    Sphere("Aside", {3, 0, -5}, 1, cars);

    const struct {
        const char* name;
        int mask;
        const char* hit;
        Vector3 point;
    } cases[] = {
        {"everything", LayerMask::kEverything, "Billboard", {0, 0, -10.25f}},
        {"cars and buildings",
         LayerMask::GetMask(settings, {"Cars", "Buildings"}),
         "Car",
         {0, 0, -1}},
        {"buildings only", LayerMask::GetMask(settings, {"Buildings"}), "Station", {0, 0, 4}},
        {"nothing", LayerMask::kNothing, "", {}},
    };
    // Half of 1080 by 1920; the expected points on the z axis hold only if the test screen has
    // that size.
    const Vector2 centre(540, 960);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool found = Physics::RaycastFromScreen(camera, centre, c.mask, hit);
        // Must stop the test on a mismatch: below this line the hit is read, and its collider is
        // only meaningful when something was found.
        ASSERT_EQ(found, *c.hit != '\0');
        if (!found)
            continue;
        EXPECT_EQ(hit.collider->Name(), c.hit);
        ExpectNear(hit.point, c.point);
        // The same pixel gives the same ray, so its origin can serve to recompute the distance
        // independently.
        const Ray ray = camera.ScreenPointToRay(centre);
        EXPECT_NEAR(hit.distance, Vector3::Distance(ray.origin, hit.point), 1e-4f)
            << "distance from the ray's origin, on the near plane";
    }
    // Off-centre: the pixel where the aside sphere's centre shows.
    RaycastHit hit;
    // Projecting the sphere's centre and casting back through that pixel makes a round trip. The
    // ray aims at the centre, so it meets the surface exactly one radius, 1, away from it.
    const Vector3 onScreen = camera.WorldToScreenPoint({3, 0, -5});
    ASSERT_TRUE(Physics::RaycastFromScreen(camera, Xy(onScreen), LayerMask::kEverything, hit));
    EXPECT_EQ(hit.collider->Name(), "Aside");
    EXPECT_NEAR(Vector3::Distance(hit.point, {3, 0, -5}), 1, 1e-4f) << "on its surface";
}

// Where rays meet turned, scaled and nested shapes, worked out by hand.
TEST_F(Raycasts, HitPointsOnTurnedAndScaledShapes) {
    // Half the diagonal of a unit square, 0.707: how far a unit box turned by 45 degrees reaches.
    const float diagonal = std::sqrt(0.5f);
    // The shape is built by a function because the cases differ in hierarchy and call order, not
    // just in numbers. For a miss the point is left empty and is not compared.
    struct Case {
        const char* name;
        std::function<void(GameObject&)> build;
        Ray ray;
        bool hits;
        Vector3 point;
    };
    // The limits belong to the shape: a ray at y = 0.5 along a unit box's face hits, one at 0.501
    // misses. The sphere of radius 2 is met at x = 1.2 where z = -sqrt(4 - 1.44) = -1.6, and at x
    // = 2.1 it is missed.
    const Case cases[] = {
        {"unit box turned 45 degrees meets its edge",
         [](GameObject& o) {
             o.GetTransform().SetEulerAngles({0, 45, 0});
             o.AddComponent<BoxCollider>();
         },
         Ray({0, 0, -10}, Vector3::Forward()),
         true,
         {0, 0, -diagonal}},
        {"scaled box: scale stretches the size",
         [](GameObject& o) {
             // Scale applies to the centre offset as well as the size: the centre moves to 0.25 x
             // 4 = 1 and the depth becomes 4, so the front face lies at 1 - 2 = -1. The width
             // becomes 2, so x = 0.9 is still inside.
             o.GetTransform().SetLocalScale({2, 1, 4});
             o.AddComponent<BoxCollider>().SetCenter({0, 0, 0.25f});
         },
         Ray({0.9f, 0, -10}, Vector3::Forward()),
         true,
         {0.9f, 0, -1}},
        {"scaled box missed just outside the stretched side",
         [](GameObject& o) {
             // Same width of 2 as above: the side is at x = 1, so 1.1 passes by.
             o.GetTransform().SetLocalScale({2, 1, 4});
             o.AddComponent<BoxCollider>();
         },
         Ray({1.1f, 0, -10}, Vector3::Forward()),
         false,
         {}},
        {"box turned about Z hit on its top corner",
         [](GameObject& o) {
             // A side of 2 doubles the half diagonal, putting the top corner at 1.414.
             o.GetTransform().SetEulerAngles({0, 0, 45});
             o.AddComponent<BoxCollider>().SetSize({2, 2, 2});
         },
         Ray({0, 10, 0}, Vector3::Down()),
         true,
         {0, 2 * diagonal, 0}},
        {"box under a turned, scaled parent",
         [](GameObject& o) {
             o.GetTransform().SetEulerAngles({0, 90, 0});  // local +Z becomes world +X
             o.GetTransform().SetLocalScale({2, 2, 2});
             GameObject& child = GameObject::Create("Child", &o);
             child.GetTransform().SetLocalPosition({0, 0, 3});         // world (6, 0, 0)
             child.AddComponent<BoxCollider>().SetSize({1, 1, 0.5f});  // 2 x 2 x 1 in the world
         },
         Ray({10, 0, 0}, Vector3::Left()),
         true,
         {6.5f, 0, 0}},
        {"box under an unevenly scaled, turned parent: a sheared box, cast exactly",
         [](GameObject& o) {
             // The child's corner reaches 1.414 up in the parent's space, and the parent's scale
             // of 3 is applied after the child's turn, giving 4.243. Reducing the child to a
             // rotation plus a scale per axis would lose the shear and miss this height.
             o.GetTransform().SetLocalScale({1, 3, 1});
             GameObject& child = GameObject::Create("Child", &o);
             child.GetTransform().SetLocalEulerAngles({0, 0, 45});
             child.AddComponent<BoxCollider>().SetSize({2, 2, 2});
         },
         Ray({0, 10, 0}, Vector3::Down()),
         true,
         {0, 3 * 2 * diagonal, 0}},
        {"ray starting inside a box does not hit it",
         [](GameObject& o) {
             // The far face, which the ray does cross at z = 2, is not reported either.
             o.AddComponent<BoxCollider>().SetSize({4, 4, 4});
         },
         Ray({0, 0, 0}, Vector3::Forward()),
         false,
         {}},
        {"ray starting inside a sphere does not hit it",
         [](GameObject& o) { o.AddComponent<SphereCollider>().SetRadius(2); },
         Ray({0, 0.5f, 0}, Vector3::Forward()),
         false,
         {}},
        {"ray running along a box's face touches it",
         [](GameObject& o) { o.AddComponent<BoxCollider>(); },
         Ray({0, 0.5f, -10}, Vector3::Forward()),
         true,
         {0, 0.5f, -0.5f}},
        {"ray running just above a box's face misses",
         [](GameObject& o) { o.AddComponent<BoxCollider>(); },
         Ray({0, 0.501f, -10}, Vector3::Forward()),
         false,
         {}},
        {"ray pointing away misses",
         [](GameObject& o) { o.AddComponent<BoxCollider>(); },
         Ray({0, 0, -5}, Vector3::Back()),
         false,
         {}},
        {"sphere with an offset centre on a moved object",
         [](GameObject& o) {
             // Centre at 5 with the default radius of 0.5 gives 4.5; the offset of 1 upwards is
             // why the ray also starts at y = 1.
             o.GetTransform().SetPosition({0, 0, 5});
             o.AddComponent<SphereCollider>().SetCenter({0, 1, 0});
         },
         Ray({0, 1, -10}, Vector3::Forward()),
         true,
         {0, 1, 4.5f}},
        {"sphere takes its object's largest axis scale",
         [](GameObject& o) {
             // The largest scale counts by size, without its sign and whatever the ray's
             // direction: 0.5 x 3 = 1.5, although the scale along the ray is -1.
             o.GetTransform().SetLocalScale({1, 3, -1});
             o.AddComponent<SphereCollider>();
         },
         Ray({0, 0, -10}, Vector3::Forward()),
         true,
         {0, 0, -1.5f}},
        {"sphere grazed off-centre",
         [](GameObject& o) { o.AddComponent<SphereCollider>().SetRadius(2); },
         Ray({1.2f, 0, -10}, Vector3::Forward()),
         true,
         {1.2f, 0, -1.6f}},
        {"sphere missed beside it",
         [](GameObject& o) { o.AddComponent<SphereCollider>().SetRadius(2); },
         Ray({2.1f, 0, -10}, Vector3::Forward()),
         false,
         {}},
        {"object scaled flat takes no part",
         [](GameObject& o) {
             // A zero scale leaves the box without volume, and its local space cannot be mapped
             // back from the world.
             o.GetTransform().SetLocalScale({1, 0, 1});
             o.AddComponent<BoxCollider>();
         },
         Ray({0, 10, 0}, Vector3::Down()),
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = GameObject::Create("Shape");
        c.build(o);
        RaycastHit hit;
        const bool found = Physics::Raycast(c.ray, LayerMask::kEverything, hit);
        // Does not stop the test on a mismatch, so the object is still switched off below and the
        // remaining cases run undisturbed. Points are compared only when a hit was both expected
        // and found.
        EXPECT_EQ(found, c.hits);
        if (found && c.hits) {
            ExpectNear(hit.point, c.point);
            EXPECT_NEAR(hit.distance, Vector3::Distance(c.ray.origin, c.point), 1e-4f);
        }
        o.SetActive(false);  // out of the next case's way
    }
}

TEST_F(Raycasts, OnlyLiveCollidersAreHit) {
    GameObject& parent = Object("Parent", {});
    // Near's front is at -5.5 and Far's at 4.5, so Far is reported exactly when Near drops out.
    // Each way of dropping out is undone before the next, so that it is tested alone.
    SphereCollider& near = Object("Near", {0, 0, -5}, 0, &parent).AddComponent<SphereCollider>();
    Box("Far", {0, 0, 5}, {1, 1, 1});
    EXPECT_EQ(Along({0, 0, -10}), "Near");

    near.SetEnabled(false);
    EXPECT_EQ(Along({0, 0, -10}), "Far") << "disabled collider";
    near.SetEnabled(true);
    EXPECT_EQ(Along({0, 0, -10}), "Near");
    near.GetGameObject().SetActive(false);
    EXPECT_EQ(Along({0, 0, -10}), "Far") << "inactive object";
    near.GetGameObject().SetActive(true);
    // Near's own active flag stays on here; it is the parent's state that takes it out.
    parent.SetActive(false);
    EXPECT_EQ(Along({0, 0, -10}), "Far") << "inactive parent";
    parent.SetActive(true);
    EXPECT_EQ(Along({0, 0, -10}), "Near");
    // Destruction takes effect at the end of a frame, so one frame is run before the cast.
    GameObject::Destroy(near.GetGameObject());
    world.RunFrames(1);
    EXPECT_EQ(Along({0, 0, -10}), "Far") << "destroyed";
}

TEST_F(Raycasts, TriggersAreHitUnlessTheCallerSkipsThem) {
    Sphere("Zone", {0, 0, 0}, 1).IsTrigger = true;
    Box("Wall", {0, 0, 5}, {1, 1, 1});
    EXPECT_EQ(Along({0, 0, -10}), "Zone");
    EXPECT_EQ(Along({0, 0, -10}, LayerMask::kEverything, TriggerHits::Ignore), "Wall");
}

// World shapes are kept between casts; every kind of change must show in the next one.
TEST_F(Raycasts, CastsFollowEveryChangeAtOnce) {
    GameObject& parent = Object("Parent", {});
    BoxCollider& box = Object("Box", {0, 0, 0}, 0, &parent).AddComponent<BoxCollider>();
    SphereCollider& sphere = Sphere("Sphere", {0, 0, 0}, 0.5f);
    sphere.GetGameObject().SetActive(false);
    // Gives the z where the ray enters, or NAN for a miss. NAN equals nothing, so a miss fails
    // whichever comparison it lands in.
    const auto entry = [&](Vector3 origin = {0, 0, -10}) {
        RaycastHit hit;
        return Physics::Raycast(Ray(origin, Vector3::Forward()), LayerMask::kEverything, hit)
                   ? hit.point.z
                   : NAN;
    };
    EXPECT_FLOAT_EQ(entry(), -0.5f);
    box.GetTransform().SetLocalPosition({0, 0, 1});
    EXPECT_FLOAT_EQ(entry(), 0.5f) << "moved";
    parent.GetTransform().SetPosition({0, 0, 2});
    EXPECT_FLOAT_EQ(entry(), 2.5f) << "parent moved";
    // The parent's scale stretches the child's offset and its depth: centre 2 + 2 x 1 = 4, half
    // depth 1, front 3.
    parent.GetTransform().SetLocalScale({1, 1, 2});
    EXPECT_FLOAT_EQ(entry(), 3) << "parent scaled";
    // Half depth is now 3 / 2 x 2 = 3, so the front is at 4 - 3 = 1.
    box.SetSize({1, 1, 3});
    EXPECT_FLOAT_EQ(entry(), 1) << "resized";
    // The offset cancels the local position before scaling: centre 2 + 2 x (1 - 1) = 2, front 2 -
    // 3 = -1.
    box.SetCenter({0, 0, -1});
    EXPECT_FLOAT_EQ(entry(), -1) << "re-centred";
    // Without the parent the centre is 1 - 1 = 0 and the half depth 1.5.
    box.GetTransform().SetParent(nullptr, false);
    EXPECT_FLOAT_EQ(entry(), -1.5f) << "unparented, keeping its local values";
    // The centre offset turns with the box and now points along -X, leaving the centre at z = 1.
    // The long side spans x from -2.5 to 0.5, so the ray at x = 0 still meets it.
    box.GetTransform().SetLocalEulerAngles({0, 90, 0});
    EXPECT_FLOAT_EQ(entry(), 0.5f) << "turned: the unit side faces the ray";
    box.GetGameObject().SetActive(false);
    sphere.GetGameObject().SetActive(true);
    EXPECT_FLOAT_EQ(entry(), -0.5f);
    sphere.SetRadius(2);
    EXPECT_FLOAT_EQ(entry(), -2) << "sphere resized";
    sphere.SetCenter({0, 0, 1});
    EXPECT_FLOAT_EQ(entry(), -1) << "sphere re-centred";
}

// Shapes are kept per collider with the values of every transform above it; a change at any
// depth, however far up, must show.
TEST_F(Raycasts, CastsFollowMovesAnywhereUpADeepChain) {
    std::vector<GameObject*> chain;
    for (int i = 0; i < 7; ++i) {
        chain.push_back(&Object("Level", {}, 0, chain.empty() ? nullptr : chain.back()));
        chain.back()->GetTransform().SetLocalPosition({0, 0, 1});
    }
    chain.back()->AddComponent<SphereCollider>();  // world centre z = 7
    float expected = 6.5f;
    // Starts at the root and works down, checking before each move. Whichever level moves by 1,
    // the sphere at the bottom must follow by 1; the last move is checked by the cast after the
    // loop.
    for (GameObject* level : chain) {
        SCOPED_TRACE(expected);
        RaycastHit hit;
        ASSERT_TRUE(
            Physics::Raycast(Ray({0, 0, -10}, Vector3::Forward()), LayerMask::kEverything, hit));
        EXPECT_FLOAT_EQ(hit.point.z, expected);
        level->GetTransform().Translate({0, 0, 1});
        expected += 1;
    }
    // Keeping local values, the cut loses levels 0 to 2, each holding its first offset of 1 and
    // the 1 added above: 13.5 - 3 - 3 = 7.5.
    chain[3]->GetTransform().SetParent(nullptr, false);  // drops three levels of offset
    RaycastHit hit;
    ASSERT_TRUE(
        Physics::Raycast(Ray({0, 0, -10}, Vector3::Forward()), LayerMask::kEverything, hit));
    EXPECT_FLOAT_EQ(hit.point.z, expected - 3 - 3);
}

TEST(LayerMaskTest, NamesAndMasksFromTheSettings) {
    ProjectSettings settings;
    // Thirty-two names is the most accepted, one per bit of an int mask.
    settings.Layers.resize(32);
    settings.Layers[0] = "Default";
    settings.Layers[8] = "Cars";
    settings.Layers[31] = "Last";
    EXPECT_EQ(LayerMask::NameToLayer(settings, "Cars"), 8);
    EXPECT_EQ(LayerMask::NameToLayer(settings, "Boats"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(settings, ""), -1) << "unnamed layers have no name to find";
    EXPECT_EQ(LayerMask::LayerToName(settings, 31), "Last");
    EXPECT_EQ(LayerMask::LayerToName(settings, 32), "");
    // Bits 0, 8 and 31 make 0x80000101. Bit 31 is the sign bit, so the value is written unsigned
    // and converted.
    EXPECT_EQ(LayerMask::GetMask(settings, {"Default", "Cars", "Last"}),
              static_cast<int>(0x80000101u));
    EXPECT_EQ(LayerMask::GetMask(settings, std::vector<std::string>{"Cars"}), 1 << 8);
    try {
        LayerMask::GetMask(settings, {"Cars", "Boats"});
        ADD_FAILURE() << "an unknown name must not give a quietly smaller mask";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "no physics layer is named 'Boats' in the project settings");
    }
    // With a 33rd name the whole list is refused, even when the layer asked for is among the first
    // ones.
    settings.Layers.push_back("Extra");
    EXPECT_THROW(LayerMask::NameToLayer(settings, "Cars"), std::invalid_argument);
}

// Layer 31 uses the sign bit, so its mask is negative; testing a mask with "greater than zero"
// would lose this layer.
TEST_F(Raycasts, TheLastLayerTakesPartInMasks) {
    Sphere("Top", {0, 0, 0}, 1, 31);
    EXPECT_EQ(Along({0, 0, -10}, 1 << 31), "Top");
    EXPECT_EQ(Along({0, 0, -10}, ~(1 << 31)), "");
}

}  // namespace
}  // namespace engine::testing
