#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/physics/physics.h"

namespace engine {
namespace {

// Lengths of the matrix's axis columns: how much it stretches each local axis.
Vector3 ColumnLengths(const Matrix4x4& m) {
    return {Xyz(m.GetColumn(0)).Magnitude(), Xyz(m.GetColumn(1)).Magnitude(),
            Xyz(m.GetColumn(2)).Magnitude()};
}

bool Flat(Vector3 lengths) {
    // Zero scale on an axis leaves no volume, and no inverse to cast rays with.
    constexpr float kFlat = 1e-12f;
    return !(lengths.x > kFlat && lengths.y > kFlat && lengths.z > kFlat);
}

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}  // namespace

void Collider::RebuildFrom(const Transform& transform) {
    _shapeChanged = false;
    Rebuild(transform.LocalToWorldMatrix());
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit) {
    Refresh();
    float distance = 0;
    if (_degenerate || !Cast(ray, distance))
        return false;
    hit = {ray.GetPoint(distance), distance, this};
    return true;
}

bool Collider::Overlaps(Collider& other) {
    Refresh();
    other.Refresh();
    if (_degenerate || other._degenerate || !_bounds.Intersects(other._bounds))
        return false;
    auto* box = _kind == Kind::Box ? static_cast<BoxCollider*>(this) : nullptr;
    auto* otherBox = other._kind == Kind::Box ? static_cast<BoxCollider*>(&other) : nullptr;
    if (box && otherBox)
        return BoxesOverlap(box->World(), otherBox->World());
    if (box)
        return BoxSphereOverlap(box->World(), static_cast<SphereCollider&>(other).World());
    if (otherBox)
        return BoxSphereOverlap(otherBox->World(), static_cast<SphereCollider&>(*this).World());
    return SpheresOverlap(static_cast<SphereCollider&>(*this).World(),
                          static_cast<SphereCollider&>(other).World());
}

void Collider::OnEnable() {
    Engine::Current().System<PhysicsSystem>().Register(*this);
}

void Collider::OnDisable() {
    if (_system)
        _system->Unregister(*this);
}

void BoxCollider::Rebuild(const Matrix4x4& m) {
    const Vector3 lengths = ColumnLengths(m);
    _degenerate = Flat(lengths);
    const Vector3 half = Abs(_size) * 0.5f;
    _localMin = _center - half;
    _localMax = _center + half;
    _worldToLocal = m.Inverse();

    _world.center = m.MultiplyPoint3x4(_center);
    _world.halfExtents = Vector3::Scale(half, lengths);
    for (int j = 0; j < 3; ++j) {
        const float length = j == 0 ? lengths.x : (j == 1 ? lengths.y : lengths.z);
        _world.axes[j] = _degenerate ? Vector3::Zero() : Xyz(m.GetColumn(j)) / length;
    }
    // Each world axis reaches as far as the box's corners project onto it.
    Vector3 reach;
    float* r[3] = {&reach.x, &reach.y, &reach.z};
    for (int i = 0; i < 3; ++i) {
        *r[i] = std::fabs(m.m[i][0]) * half.x + std::fabs(m.m[i][1]) * half.y +
                std::fabs(m.m[i][2]) * half.z;
    }
    _bounds = {_world.center - reach, _world.center + reach};
}

bool BoxCollider::Cast(const Ray& ray, float& distance) const {
    // In the box's own space the box is axis-aligned; an affine map keeps distances along the
    // ray in the same proportion, so the local answer is the world one.
    return RayBox(_worldToLocal.MultiplyPoint3x4(ray.origin),
                  _worldToLocal.MultiplyVector(ray.direction), _localMin, _localMax, distance);
}

void SphereCollider::Rebuild(const Matrix4x4& m) {
    const Vector3 lengths = ColumnLengths(m);
    _degenerate = Flat(lengths);
    _world.center = m.MultiplyPoint3x4(_center);
    _world.radius = std::fabs(_radius) * std::max({lengths.x, lengths.y, lengths.z});
    const Vector3 reach(_world.radius, _world.radius, _world.radius);
    _bounds = {_world.center - reach, _world.center + reach};
}

bool SphereCollider::Cast(const Ray& ray, float& distance) const {
    return RaySphere(ray, _world, distance);
}

}  // namespace engine
