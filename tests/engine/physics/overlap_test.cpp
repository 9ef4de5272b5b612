/*
 * Checks Collider::Overlaps on pairs of spheres and boxes placed so that they just touch or just
 * miss. Each case describes two shapes as plain data, Make turns both into live colliders in one
 * TestWorld, and the loop asks the question from both sides, since the answer must not depend on
 * which collider is asked. Touching counts as overlapping. Many pairs sit within a few hundredths
 * of the limit, so comparing bounding boxes or face axes alone would give wrong answers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/test_world.h"

namespace engine::testing {
namespace {

// Describes a shape without creating it. Size is applied before scale: a sphere of 0.5 scaled {1,
// 3, 1} has a world radius of 1.5, its largest axis deciding.
struct Placed {
    Collider::Kind kind;
    Vector3 position;
    float size = 1;  // a box's side, or a sphere's radius
    Vector3 euler = {};
    Vector3 scale = Vector3::One();
};

Collider& Make(const Placed& p) {
    GameObject& o = GameObject::Create("Shape");
    o.GetTransform().SetPosition(p.position);
    o.GetTransform().SetEulerAngles(p.euler);
    o.GetTransform().SetLocalScale(p.scale);
    if (p.kind == Collider::Kind::Box) {
        auto& box = o.AddComponent<BoxCollider>();
        box.SetSize(Vector3::One() * p.size);
        return box;
    }
    auto& sphere = o.AddComponent<SphereCollider>();
    sphere.SetRadius(p.size);
    return sphere;
}

constexpr auto kBox = Collider::Kind::Box;
constexpr auto kSphere = Collider::Kind::Sphere;

TEST(Overlaps, PairsOfShapesJustTouchingAndJustApart) {
    TestWorld world;
    const float half = std::sqrt(0.5f);  // half the diagonal of a unit square
    // The crossed-edge pairs below again, turned as a whole, so that no world axis (and so no
    // bounds test) separates them either.
    const Quaternion turn = Quaternion::Euler(20, 30, 10);
    // Rotates the position about the origin and applies the turn on top of the shape's own
    // rotation, so both boxes of a pair move as one rigid body and the expected answer stays as it
    // was.
    const auto turned = [&](Vector3 position, Vector3 euler) {
        return Placed{kBox, turn * position, 1, (turn * Quaternion::Euler(euler)).EulerAngles()};
    };
    struct Case {
        const char* name;
        Placed a, b;
        bool overlap;
    };
    // Limits worked out: a box turned 45 degrees meets a straight one at 0.5 + 0.707 = 1.207, so
    // 1.2 overlaps and 1.25 does not. Two crossed edges meet at 2 x 0.707 = 1.414. The sphere off
    // the corner is 0.6 away on each axis, 1.04 in all, past its radius of 1. The box turned 30
    // degrees reaches 0.683, which with the scaled box's 1.5 gives 2.183.
    const Case cases[] = {
        {"spheres touching", {kSphere, {}, 1}, {kSphere, {3, 0, 0}, 2}, true},
        {"spheres apart", {kSphere, {}, 1}, {kSphere, {3.01f, 0, 0}, 2}, false},
        {"sphere scaled into reach",
         {kSphere, {}, 0.5f, {}, {1, 3, 1}},
         {kSphere, {0, 2.4f, 0}, 1},
         true},
        {"sphere scaled, still short",
         {kSphere, {}, 0.5f, {}, {1, 3, 1}},
         {kSphere, {0, 2.6f, 0}, 1},
         false},
        {"sphere beside a box face", {kBox, {}, 2}, {kSphere, {1.9f, 0, 0}, 1}, true},
        {"sphere off a box corner, inside its bounds",
         {kBox, {}, 2},
         {kSphere, {1.6f, 1.6f, 1.6f}, 1},
         false},
        {"sphere at a turned box's corner",
         {kBox, {}, 1, {0, 0, 45}},
         {kSphere, {half + 0.45f, 0, 0}, 0.5f},
         true},
        {"sphere short of a turned box's corner",
         {kBox, {}, 1, {0, 0, 45}},
         {kSphere, {half + 0.55f, 0, 0}, 0.5f},
         false},
        {"sphere at a scaled box's side",
         {kBox, {}, 1, {}, {4, 1, 1}},
         {kSphere, {2.9f, 0, 0}, 1},
         true},
        {"sphere past a scaled box's top",
         {kBox, {}, 1, {}, {4, 1, 1}},
         {kSphere, {0, 1.6f, 0}, 1},
         false},
        {"boxes apart along a face axis", {kBox, {}}, {kBox, {1.01f, 0, 0}}, false},
        {"boxes sharing a face", {kBox, {}}, {kBox, {1, 0, 0}}, true},
        {"turned box reaching over with its edge",
         {kBox, {}},
         {kBox, {1.2f, 0, 0}, 1, {0, 0, 45}},
         true},
        {"turned box just short", {kBox, {}}, {kBox, {1.25f, 0, 0}, 1, {0, 0, 45}}, false},
        // Two edges crossing at right angles: no face of either box separates them, only the
        // axis across both edges does.
        {"crossed edges apart",
         {kBox, {}, 1, {0, 0, 45}},
         {kBox, {1.5f, 0, 0}, 1, {0, 45, 0}},
         false},
        {"crossed edges meeting",
         {kBox, {}, 1, {0, 0, 45}},
         {kBox, {1.35f, 0, 0}, 1, {0, 45, 0}},
         true},
        {"crossed edges apart, turned", turned({}, {0, 0, 45}), turned({1.5f, 0, 0}, {0, 45, 0}),
         false},
        {"crossed edges meeting, turned", turned({}, {0, 0, 45}), turned({1.35f, 0, 0}, {0, 45, 0}),
         true},
        {"scaled box reaching a turned one",
         {kBox, {}, 1, {}, {3, 1, 1}},
         {kBox, {2.1f, 0, 0}, 1, {0, 30, 0}},
         true},
        {"scaled box short of a turned one",
         {kBox, {}, 1, {}, {3, 1, 1}},
         {kBox, {2.3f, 0, 0}, 1, {0, 30, 0}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collider& a = Make(c.a);
        Collider& b = Make(c.b);
        EXPECT_EQ(a.Overlaps(b), c.overlap);
        EXPECT_EQ(b.Overlaps(a), c.overlap) << "either way round";
        // Earlier pairs stay in the same world, so they are switched off before the next pair is
        // made.
        a.GetGameObject().SetActive(false);
        b.GetGameObject().SetActive(false);
    }
}

}  // namespace
}  // namespace engine::testing
