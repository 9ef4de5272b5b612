/*
 * Builds the corner and face lists of the four built-in shapes once and hands out references to
 * them. Each Make function lists a shape's polygons with a rough outward direction, and AddFace
 * settles the winding and appends them. Faces share no corners: each face owns a consecutive run
 * in the shape's corner list, so neighbours repeat positions.
 */
#include "engine/render/primitive_meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr int kCylinderSides = 16;

// Adds a face, turning its corners round if they run the wrong way for `outward`.
void AddFace(MeshShape& shape, const std::vector<Vector3>& corners, Vector3 outward,
             std::uint8_t part) {
    std::vector<Vector3> c = corners;
    // Only the sign of the dot product counts, so `outward` need not be unit length or exactly
    // perpendicular. For the box's top, the edges (0, 0, 1) and (1, 0, 1) give the cross product
    // (0, 1, 0); its dot with up is 1, so the order stays.
    if (Vector3::Dot(Vector3::Cross(c[1] - c[0], c[2] - c[0]), outward) < 0)
        std::reverse(c.begin(), c.end());
    MeshFace face;
    // Taken before the insert below, while the size is still the index of this face's first
    // corner.
    face.first = static_cast<std::uint16_t>(shape.corners.size());
    face.count = static_cast<std::uint16_t>(c.size());
    face.part = part;
    shape.corners.insert(shape.corners.end(), c.begin(), c.end());
    shape.faces.push_back(face);
}

MeshShape MakeBox() {
    MeshShape s;
    const float h = 0.5f;
    AddFace(s, {{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}}, Vector3::Up(), 0);
    AddFace(s, {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, Vector3::Down(), 0);
    AddFace(s, {{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, Vector3::Back(), 0);
    AddFace(s, {{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}, Vector3::Forward(), 0);
    AddFace(s, {{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}}, Vector3::Left(), 0);
    AddFace(s, {{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}}, Vector3::Right(), 0);
    return s;
}

MeshShape MakePlane() {
    MeshShape s;
    const float h = 0.5f;
    AddFace(s, {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}}, Vector3::Up(), 0);
    return s;
}

MeshShape MakeCylinder() {
    MeshShape s;
    std::vector<Vector3> top, bottom;
    for (int i = 0; i < kCylinderSides; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kCylinderSides;
        top.emplace_back(0.5f * std::sin(a), 0.5f, 0.5f * std::cos(a));
        bottom.emplace_back(0.5f * std::sin(a), -0.5f, 0.5f * std::cos(a));
    }
    for (int i = 0; i < kCylinderSides; ++i) {
        // Wraps the last side back to the first corner: for i = 15, j is 0.
        const int j = (i + 1) % kCylinderSides;
        const Vector3 out = Vector3(top[i].x + top[j].x, 0, top[i].z + top[j].z).Normalized();
        AddFace(s, {bottom[i], top[i], top[j], bottom[j]}, out, 0);
    }
    // Both rings run the same way round, so AddFace keeps the top as it is and reverses the
    // bottom.
    AddFace(s, top, Vector3::Up(), 1);
    AddFace(s, bottom, Vector3::Down(), 1);
    return s;
}

MeshShape MakeWedge() {
    MeshShape s;
    const float h = 0.5f;
    const Vector3 ridgeL(-h, h, 0), ridgeR(h, h, 0);
    // The slope's cross product is (0, 0.5, -1); its dot with the rough direction (0, 1, -1) is
    // 1.5, which is enough to choose the side.
    AddFace(s, {{-h, -h, -h}, ridgeL, ridgeR, {h, -h, -h}}, Vector3(0, 1, -1), 0);
    AddFace(s, {{-h, -h, h}, {h, -h, h}, ridgeR, ridgeL}, Vector3(0, 1, 1), 0);
    AddFace(s, {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, Vector3::Down(), 1);
    AddFace(s, {{-h, -h, -h}, {-h, -h, h}, ridgeL}, Vector3::Left(), 1);
    AddFace(s, {{h, -h, -h}, ridgeR, {h, -h, h}}, Vector3::Right(), 1);
    return s;
}

}  // namespace

const MeshShape& ShapeOf(PrimitiveMesh mesh) {
    // All four are built on the first call and live until the program exits, so callers may keep
    // the reference.
    static const MeshShape box = MakeBox(), plane = MakePlane(), cylinder = MakeCylinder(),
                           wedge = MakeWedge();
    switch (mesh) {
        case PrimitiveMesh::Plane:
            return plane;
        case PrimitiveMesh::Cylinder:
            return cylinder;
        case PrimitiveMesh::Wedge:
            return wedge;
        case PrimitiveMesh::Box:
            break;
    }
    return box;
}

}  // namespace engine
