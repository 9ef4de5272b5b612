#pragma once

#include <cstdint>

#include "engine/content/fields.h"
#include "engine/core/math.h"
#include "engine/core/ray.h"
#include "engine/physics/shapes.h"
#include "engine/scene/component.h"
#include "engine/scene/transform_watch.h"

namespace engine {

class Collider;
class PhysicsSystem;

// Where a ray met a collider. The collider pointer is good for the current frame only.
struct RaycastHit {
    Vector3 point;
    float distance = 0;  // world units from the ray's origin
    Collider* collider = nullptr;
};

// A shape for ray casts and trigger overlaps, in its object's local space: it moves, turns and
// scales with the Transform. It takes part while it is enabled on an active object, on its
// object's layer. Objects scaled to zero on some axis take no part.
class Collider : public Component {
public:
    enum class Kind { Box, Sphere };

    // A trigger reports overlaps to ITriggerListener components of both objects.
    bool IsTrigger = false;

    Kind Shape() const { return _kind; }
    int Layer() const { return GetGameObject().Layer(); }

    // Where `ray` enters this collider, whatever its layer or trigger flag; false when it
    // misses or starts inside.
    bool Raycast(const Ray& ray, RaycastHit& hit);
    // Whether the two shapes overlap now (touching counts), whatever their flags.
    bool Overlaps(Collider& other);
    Bounds WorldBounds() {
        Refresh();
        return _bounds;
    }

    static void DeclareFields(auto& f) { f.Add("IsTrigger", &Collider::IsTrigger); }

protected:
    explicit Collider(Kind kind) : _kind(kind) {}

    void OnEnable() override;
    void OnDisable() override;

    // The shape's own values changed: world data is rebuilt before the next use.
    void ShapeChanged() { _shapeChanged = true; }
    // Rebuilds the world data, including _bounds and _degenerate.
    virtual void Rebuild(const Matrix4x4& localToWorld) = 0;
    // Distance to where the ray enters, on up-to-date world data.
    virtual bool Cast(const Ray& ray, float& distance) const = 0;

    Bounds _bounds;
    bool _degenerate = false;

private:
    friend class PhysicsSystem;

    // Brings world data up to date; cheap when nothing moved.
    void Refresh() { Refresh(GetGameObject(), GetGameObject().GetTransform()); }
    void Refresh(const GameObject& object, const Transform& transform) {
        if (_watch.Changed(object, transform) || _shapeChanged)
            RebuildFrom(transform);
    }
    void RebuildFrom(const Transform& transform);

    // What every cast reads sits together, next to the bounds above.
    Kind _kind;
    bool _shapeChanged = true;
    TransformWatch _watch;
    // Set while registered with a physics system.
    PhysicsSystem* _system = nullptr;
    std::size_t _index = 0;
    std::uint32_t _serial = 0;
};

// A box of `Size` around `Center`, both in local units.
class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}

    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center) {
        _center = center;
        ShapeChanged();
    }
    Vector3 Size() const { return _size; }
    void SetSize(Vector3 size) {
        _size = size;
        ShapeChanged();
    }

    // The box in the world, as overlap tests see it. A box under a parent that is both turned
    // and unevenly scaled is sheared; overlaps then use the box the shear comes closest to
    // (ray casts stay exact).
    const WorldBox& World() {
        WorldBounds();
        return _world;
    }

    static void DeclareFields(auto& f) {
        Collider::DeclareFields(f);
        f.Add("Center", &BoxCollider::_center).Add("Size", &BoxCollider::_size, NonNegative);
    }

protected:
    void Rebuild(const Matrix4x4& localToWorld) override;
    bool Cast(const Ray& ray, float& distance) const override;

private:
    Vector3 _center;
    Vector3 _size = Vector3::One();

    WorldBox _world;
    Matrix4x4 _worldToLocal;
    Vector3 _localMin, _localMax;
};

// A ball of `Radius` around `Center`, in local units. Under uneven scale it stays a ball, its
// radius scaled by the largest axis scale.
class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}

    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center) {
        _center = center;
        ShapeChanged();
    }
    float Radius() const { return _radius; }
    void SetRadius(float radius) {
        _radius = radius;
        ShapeChanged();
    }

    const WorldSphere& World() {
        WorldBounds();
        return _world;
    }

    static void DeclareFields(auto& f) {
        Collider::DeclareFields(f);
        f.Add("Center", &SphereCollider::_center)
            .Add("Radius", &SphereCollider::_radius, NonNegative);
    }

protected:
    void Rebuild(const Matrix4x4& localToWorld) override;
    bool Cast(const Ray& ray, float& distance) const override;

private:
    Vector3 _center;
    float _radius = 0.5f;

    WorldSphere _world;
};

}  // namespace engine
