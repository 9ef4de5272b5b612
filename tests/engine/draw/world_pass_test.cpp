#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/backend/draw_list.h"
#include "engine/draw/draw_list_builder.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/renderers.h"
#include "engine/test_world.h"

namespace engine::testing {
namespace {

// A camera at the origin looking along +z with a 90 degree view: at depth d, one unit
// across is 100 / d pixels of a 100 x 100 output.
class WorldPassTest : public ::testing::Test {
protected:
    WorldPassTest() {
        Camera& c = GameObject::Create("Camera").AddComponent<Camera>();
        c.SetFieldOfView(90);
        c.SetNearClipPlane(1);
        camera = &c;
        settings.width = 100;
        settings.height = 100;
        settings.camera = camera;
    }

    MeshRenderer& AddMesh(PrimitiveMesh mesh, Vector3 at, Material* material = nullptr) {
        GameObject& o = GameObject::Create("Mesh");
        o.GetTransform().SetPosition(at);
        MeshRenderer& r = o.AddComponent<MeshRenderer>();
        r.Mesh = mesh;
        if (material)
            r.Materials.push_back(material);
        return r;
    }

    DrawList Build() {
        DrawList list;
        list.width = settings.width;
        list.height = settings.height;
        BuildWorldPass(list, *camera, settings);
        return list;
    }

    TestWorld world;
    Camera* camera = nullptr;
    DrawSettings settings;
};

TEST_F(WorldPassTest, ABoxAheadShowsOnlyItsFrontFaceProjectedAndShaded) {
    Material white;
    AddMesh(PrimitiveMesh::Box, {0, 0, 5}, &white);
    const DrawList list = Build();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture.kind, TextureKind::None);
    ASSERT_EQ(list.TriangleCount(), 2u);
    // The front face at depth 4.5 spans +-0.5 / 4.5 of the half width around the centre.
    const float lo = 50 - 50 / 9.0f, hi = 50 + 50 / 9.0f;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const DrawVertex& v : list.vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
        // Facing -z, towards the light's front: ambient 0.55 + 0.45 * 0.6 / |(-0.4, 1, -0.6)|.
        const float shade = 0.55f + 0.45f * 0.6f / std::sqrt(0.16f + 1 + 0.36f);
        EXPECT_EQ(v.r, std::lround(255 * shade));
        EXPECT_EQ(v.r, v.g);
        EXPECT_EQ(v.a, 255);
    }
    EXPECT_NEAR(minX, lo, 1e-3);
    EXPECT_NEAR(maxX, hi, 1e-3);
    EXPECT_NEAR(minY, lo, 1e-3);
    EXPECT_NEAR(maxY, hi, 1e-3);
}

TEST_F(WorldPassTest, FacesAreLitByHowTheyTurnToTheLight) {
    // Seen from above and to the left-front, a box shows its top, its left and its front,
    // each a different shade, the top brightest.
    camera->GetTransform().SetPosition({-6, 8, -6});
    camera->GetTransform().LookAt({0, 0, 0});
    Material white;
    AddMesh(PrimitiveMesh::Box, {0, 0, 0}, &white);
    const DrawList list = Build();
    ASSERT_EQ(list.TriangleCount(), 6u);
    std::map<int, int> shades;
    for (const DrawVertex& v : list.vertices)
        ++shades[v.r];
    ASSERT_EQ(shades.size(), 3u);
    const float n = std::sqrt(0.16f + 1 + 0.36f);
    EXPECT_EQ(shades.rbegin()->first, std::lround(255 * (0.55f + 0.45f / n)));  // top
    EXPECT_TRUE(shades.count(std::lround(255 * (0.55f + 0.45f * 0.4f / n))));   // left
    EXPECT_TRUE(shades.count(std::lround(255 * (0.55f + 0.45f * 0.6f / n))));   // front
}

TEST_F(WorldPassTest, FacesAreSortedFarToNear) {
    Material red{}, blue{};
    red.Color = Color(1, 0, 0);
    blue.Color = Color(0, 0, 1);
    // The near one comes first in the scene; it must still be drawn last.
    AddMesh(PrimitiveMesh::Box, {0, 0, 3}, &red);
    AddMesh(PrimitiveMesh::Box, {0, 0, 8}, &blue);
    const DrawList list = Build();
    ASSERT_EQ(list.TriangleCount(), 4u);
    EXPECT_GT(list.vertices.front().b, 0);
    EXPECT_EQ(list.vertices.front().r, 0);
    EXPECT_GT(list.vertices.back().r, 0);
    EXPECT_EQ(list.vertices.back().b, 0);
}

TEST_F(WorldPassTest, WhatIsBehindBeyondOrBesideTheViewIsLeftOut) {
    AddMesh(PrimitiveMesh::Box, {0, 0, -5});
    AddMesh(PrimitiveMesh::Box, {0, 0, 2000});
    AddMesh(PrimitiveMesh::Box, {50, 0, 5});
    EXPECT_EQ(Build().TriangleCount(), 0u);
}

TEST_F(WorldPassTest, AFaceThroughTheNearPlaneIsCutThere) {
    // A floor under the camera from behind it to far ahead: only the part beyond the near
    // plane is drawn, and no corner lands far outside the output.
    GameObject& floor = GameObject::Create("Floor");
    floor.GetTransform().SetPosition({0, -1, 0});
    floor.GetTransform().SetLocalScale({10, 1, 40});
    floor.AddComponent<MeshRenderer>().Mesh = PrimitiveMesh::Plane;
    const DrawList list = Build();
    ASSERT_GE(list.TriangleCount(), 1u);
    float maxY = 0;
    for (const DrawVertex& v : list.vertices) {
        EXPECT_GE(v.x, -100.01f);
        EXPECT_LE(v.x, 200.01f);
        EXPECT_LE(v.y, 200.01f);
        maxY = std::max(maxY, v.y);
    }
    // The cut at depth 1, one unit down, is the bottom of a 90 degree view.
    EXPECT_NEAR(maxY, 100, 1e-3);
}

TEST_F(WorldPassTest, LinesAreUnlitStripsFacingTheCamera) {
    GameObject& o = GameObject::Create("Route");
    LineRenderer& line = o.AddComponent<LineRenderer>();
    line.Points = {{-1, 0, 4}, {1, 0, 4}};
    line.Width = 0.4f;
    line.Color = Color(0.2f, 0.6f, 1.0f);
    const DrawList list = Build();
    ASSERT_EQ(list.TriangleCount(), 2u);
    float minY = 1e9f, maxY = -1e9f;
    for (const DrawVertex& v : list.vertices) {
        EXPECT_EQ(std::tuple(v.r, v.g, v.b), std::tuple(51, 153, 255));
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    // 0.4 wide at depth 4 is 0.1 of the half height of 50 pixels.
    EXPECT_NEAR(maxY - minY, 5, 1e-3);
}

TEST_F(WorldPassTest, WorldParticlesAreDotsSortedWithTheFaces) {
    Material white;
    AddMesh(PrimitiveMesh::Box, {0, 0, 8}, &white);
    GameObject& o = GameObject::Create("Sparks");
    o.GetTransform().SetPosition({0, 0, 4});
    ParticleSystem& sparks = o.AddComponent<ParticleSystem>();
    sparks.BurstCount = 2;
    sparks.Speed = {0, 0};
    sparks.StartSize = sparks.EndSize = 0.8f;
    sparks.StartColor = sparks.EndColor = Color(1, 0, 0);
    sparks.Play();
    world.RunFrames(1);
    const DrawList list = Build();
    // The box's face, then two octagons of six triangles, nearer, in their own colour.
    ASSERT_EQ(list.TriangleCount(), 2u + 12u);
    EXPECT_EQ(list.vertices[0].g, list.vertices[0].r);
    for (std::size_t i = 6; i < list.vertices.size(); ++i)
        EXPECT_EQ(std::tuple(list.vertices[i].r, list.vertices[i].g), std::tuple(255, 0));
    float x0 = 1e9f, x1 = -1e9f;
    for (std::size_t i = 6; i < list.vertices.size(); ++i) {
        x0 = std::min(x0, list.vertices[i].x);
        x1 = std::max(x1, list.vertices[i].x);
    }
    // 0.8 across at depth 4: a tenth of the width.
    EXPECT_NEAR(x1 - x0, 10, 1e-3);
}

TEST(PrimitiveMeshes, EveryFaceTurnsOutwardAndTheClosedShapesAreClosed) {
    for (const auto& [mesh, closed] :
         {std::pair{PrimitiveMesh::Box, true}, std::pair{PrimitiveMesh::Plane, false},
          std::pair{PrimitiveMesh::Cylinder, true}, std::pair{PrimitiveMesh::Wedge, true}}) {
        SCOPED_TRACE(static_cast<int>(mesh));
        const MeshShape& shape = ShapeOf(mesh);
        Vector3 areaSum;
        for (const MeshFace& face : shape.faces) {
            const Vector3* c = shape.corners.data() + face.first;
            Vector3 centre, area;
            for (int i = 0; i < face.count; ++i) {
                centre = centre + c[i] / static_cast<float>(face.count);
                area = area + Vector3::Cross(c[i], c[(i + 1) % face.count]) * 0.5f;
            }
            const Vector3 normal = Vector3::Cross(c[1] - c[0], c[2] - c[0]);
            // Convex and centred on the origin: outward means away from it (the plane's face
            // sits on it, facing up).
            if (closed) {
                EXPECT_GT(Vector3::Dot(normal, centre), 0);
            } else {
                EXPECT_GT(normal.y, 0);
            }
            areaSum = areaSum + area;
        }
        // The area vectors of a closed surface's faces cancel out.
        if (closed) {
            EXPECT_LT(areaSum.Magnitude(), 1e-4f);
        }
    }
}

}  // namespace
}  // namespace engine::testing
