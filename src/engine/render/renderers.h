#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields.h"
#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/particle_system.h"
#include "engine/scene/component.h"

// What the renderer draws, as state: components describe it, a drawing backend reads it. A
// renderer is drawn while it is enabled on an active object (IsActiveAndEnabled).

namespace engine {

// How a surface looks.
class Material : public Asset {
public:
    engine::Color Color = engine::Color::White();

    static void DeclareFields(auto& f) { f.Add("Color", &Material::Color); }
};

// Built-in shapes, each one unit across and centred on the object: a box, a plane lying in
// X and Z facing up, a cylinder standing along Y, a wedge (a gable roof, ridge along X). Their
// faces are in primitive_meshes.h.
enum class PrimitiveMesh { Box, Plane, Cylinder, Wedge };

}  // namespace engine

template <>
struct engine::EnumNames<engine::PrimitiveMesh> {
    static constexpr std::pair<engine::PrimitiveMesh, std::string_view> entries[] = {
        {engine::PrimitiveMesh::Box, "Box"},
        {engine::PrimitiveMesh::Plane, "Plane"},
        {engine::PrimitiveMesh::Cylinder, "Cylinder"},
        {engine::PrimitiveMesh::Wedge, "Wedge"}};
};

namespace engine {

// A primitive mesh drawn at its object's transform.
class MeshRenderer : public Component {
public:
    PrimitiveMesh Mesh = PrimitiveMesh::Box;
    // One per part of the mesh, in order; parts beyond the list use the first. Null entries
    // draw with a default look.
    std::vector<Material*> Materials;

    // The first material, or null.
    Material* SharedMaterial() const { return Materials.empty() ? nullptr : Materials.front(); }
    // The material of part `part`, or null.
    const Material* MaterialOf(std::size_t part) const {
        return part < Materials.size() ? Materials[part] : SharedMaterial();
    }

    static void DeclareFields(auto& f) {
        f.Add("Mesh", &MeshRenderer::Mesh).Add("Materials", &MeshRenderer::Materials);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// A strip through a list of points, `Width` world units wide.
class LineRenderer : public Component {
public:
    std::vector<Vector3> Points;
    float Width = 0.1f;
    engine::Color Color = engine::Color::White();
    // Points are world positions; otherwise they are in the object's local space and move
    // with it.
    bool UseWorldSpace = true;

    // Point `index` in world space, whichever space the points are kept in.
    Vector3 WorldPoint(std::size_t index) const;

    static void DeclareFields(auto& f) {
        f.Add("Points", &LineRenderer::Points)
            .Add("Width", &LineRenderer::Width, NonNegative)
            .Add("Color", &LineRenderer::Color)
            .Add("UseWorldSpace", &LineRenderer::UseWorldSpace);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
