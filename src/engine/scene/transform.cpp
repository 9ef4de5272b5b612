/*
 * Derives world values by recursing up the parent chain and turns world setters into local ones,
 * storing no world result. The hierarchy itself belongs to the game objects, which the parent and
 * child methods ask. A live placement takes precedence where it supplies the world matrix or fixes
 * it.
 */
#include "engine/scene/transform.h"

#include "engine/scene/game_object.h"

namespace engine {

Transform* Transform::Parent() const {
    GameObject* parent = GetGameObject().Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GetGameObject().SetParent(parent ? &parent->GetGameObject() : nullptr, worldPositionStays);
}

std::size_t Transform::ChildCount() const {
    return GetGameObject().ChildCount();
}

Transform& Transform::GetChild(std::size_t index) const {
    return GetGameObject().Child(index).GetTransform();
}

// The handle is kept beside the pointer because Placement() tests it before handing the pointer
// out. Without a component the handle stays empty.
void Transform::SetPlacement(TransformPlacement* placement, const Object* component) {
    _placement = placement;
    _placementHandle = placement && component ? component->Handle() : ObjectHandle{};
}

// A placement works the whole matrix out itself (a screen-space canvas ignores its parents).
Matrix4x4 Transform::LocalToWorldMatrix() const {
    if (const TransformPlacement* placement = Placement())
        return placement->PlacedWorld();
    // The parent's matrix goes on the left, so local values apply first: under a parent at x = 10
    // with scale 2, a local x of 1 ends at 10 + 2 * 1 = 12.
    const Matrix4x4 local = Matrix4x4::TRS(LocalPosition(), _localRotation, _localScale);
    const Transform* parent = Parent();
    return parent ? parent->LocalToWorldMatrix() * local : local;
}

Vector3 Transform::Position() const {
    if (const TransformPlacement* placement = Placement())
        return placement->PlacedWorld().GetPosition();
    const Transform* parent = Parent();
    const Vector3 local = LocalPosition();
    return parent ? parent->LocalToWorldMatrix().MultiplyPoint3x4(local) : local;
}

// Undoes the parent's matrix only: for world x = 12 under a parent at 10 with scale 2, the local x
// is (12 - 10) / 2 = 1.
void Transform::SetPosition(Vector3 position) {
    const Transform* parent = Parent();
    SetLocalPosition(parent ? parent->WorldToLocalMatrix().MultiplyPoint3x4(position) : position);
}

Quaternion Transform::Rotation() const {
    const TransformPlacement* placement = Placement();
    Matrix4x4 fixed;
    // Only the answer matters here, not the matrix. A placement that is not fixed still turns with
    // its parents.
    if (placement && placement->FixedWorld(fixed))
        return Quaternion::Identity();
    const Transform* parent = Parent();
    return parent ? (parent->Rotation() * _localRotation).Normalized() : _localRotation;
}

void Transform::SetRotation(Quaternion rotation) {
    const Transform* parent = Parent();
    // Removes the parent's turn from the left: 120 degrees wanted under a parent at 90, about the
    // same axis, leaves 30.
    SetLocalRotation(parent ? Quaternion::Inverse(parent->Rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::LossyScale() const {
    const TransformPlacement* placement = Placement();
    Matrix4x4 fixed;
    // The diagonal holds the scales as long as the matrix has no rotation, in line with the
    // identity that Rotation returns in this case.
    if (placement && placement->FixedWorld(fixed))
        return {fixed.m[0][0], fixed.m[1][1], fixed.m[2][2]};
    const Transform* parent = Parent();
    return parent ? Vector3::Scale(parent->LossyScale(), _localScale) : _localScale;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return LocalToWorldMatrix().MultiplyPoint3x4(local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return WorldToLocalMatrix().MultiplyPoint3x4(world);
}

Vector3 Transform::InverseTransformDirection(Vector3 world) const {
    return Quaternion::Inverse(Rotation()) * world;
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    const Vector3 forward = target - Position();
    // Compares a squared length, so targets nearer than 1e-6 units give no usable direction and
    // the rotation stays.
    if (forward.SqrMagnitude() < 1e-12f)
        return;
    SetRotation(Quaternion::LookRotation(forward, up));
}

}  // namespace engine
