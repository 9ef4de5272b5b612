#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

// Something on the object that owns the x and y of its transform's local position (a UI
// rectangle, whose layout places it), and may fix its whole world placement (a screen-space
// canvas). Registered by the component itself; the transform forgets it once it is destroyed.
class TransformPlacement {
public:
    // The x and y of the local position, worked out from the layout.
    virtual Vector2 PlacedLocalPosition() const = 0;
    // Moves the layout so that PlacedLocalPosition becomes `local`.
    virtual void PlaceLocalPosition(Vector2 local) = 0;
    // True, with `world` filled, when the object's world matrix does not come from its parents.
    virtual bool FixedWorld(Matrix4x4& world) const = 0;
    // The object's whole world matrix, worked out by the placement in one pass; the same as
    // the parents' matrices times the local one (or the fixed one).
    virtual Matrix4x4 PlacedWorld() const = 0;

protected:
    ~TransformPlacement() = default;
};

// Position, rotation and scale relative to the parent object. World values are derived from
// the parent chain on every read; setting one keeps the world result exact.
class Transform : public Component {
public:
    Vector3 LocalPosition() const {
        if (const TransformPlacement* p = Placement()) {
            const Vector2 xy = p->PlacedLocalPosition();
            return {xy.x, xy.y, _localPosition.z};
        }
        return _localPosition;
    }
    void SetLocalPosition(Vector3 position) {
        if (TransformPlacement* p = Placement())
            p->PlaceLocalPosition({position.x, position.y});
        _localPosition = position;
        ++_revision;
    }
    // The z of the local position, which no placement owns.
    float LocalDepth() const { return _localPosition.z; }
    Quaternion LocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion rotation) {
        _localRotation = rotation.Normalized();
        ++_revision;
    }
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 scale) {
        _localScale = scale;
        ++_revision;
    }
    Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    Vector3 Position() const;
    void SetPosition(Vector3 position);
    Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // Product of the scales up the chain; exact only without rotated, non-uniform parents.
    Vector3 LossyScale() const;

    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    void SetForward(Vector3 forward) { SetRotation(Quaternion::LookRotation(forward)); }

    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // Rotation only: lengths are kept.
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const;

    // Turns so that Forward points at `target`, with Up as close to `up` as possible.
    void LookAt(Vector3 target, Vector3 up = Vector3::Up());
    void Translate(Vector3 delta) { SetPosition(Position() + delta); }
    // Rotates by Euler angles about the object's own axes.
    void Rotate(Vector3 degrees) { SetLocalRotation(_localRotation * Quaternion::Euler(degrees)); }

    // Moves on whenever a setter of any transform runs, so caches of placed things (the UI's
    // hit boxes) know when to look again.
    static std::uint64_t Revision() { return _revision; }

    Transform* Parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const;
    Transform& GetChild(std::size_t index) const;

    // `placement` is a component of this object that implements the interface; null lets go.
    void SetPlacement(TransformPlacement* placement, const Object* component);
    TransformPlacement* Placement() const {
        return _placement && ObjectRegistry::IsAlive(_placementHandle) ? _placement : nullptr;
    }

private:
    inline static std::uint64_t _revision = 1;
    TransformPlacement* _placement = nullptr;
    ObjectHandle _placementHandle;
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::One();
};

}  // namespace engine
