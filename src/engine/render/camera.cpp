/*
 * Maps world points to screen pixels and back, and picks the main camera. RebuildView folds the
 * transform, projection and screen size into a cached View; the header's CurrentView calls it when
 * one of those has changed, and the two unprojecting methods here read the result. Enabled cameras
 * sit in a per-engine list that OnEnable and OnDisable maintain and Main searches.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "engine/render/screen.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

// The enabled cameras of one engine, in the order they were enabled.
class CameraList {
public:
    explicit CameraList(Engine&) {}
    std::vector<Camera*> cameras;
};

Vector4 Row(const Matrix4x4& m, int i) {
    return m.GetRow(i);
}

}  // namespace

Camera* Camera::Main() {
    const auto& cameras = Engine::Current().System<CameraList>().cameras;
    for (Camera* c : cameras) {
        if (c->IsMain)
            return c;
    }
    return cameras.empty() ? nullptr : cameras.front();
}

void Camera::OnEnable() {
    Engine::Current().System<CameraList>().cameras.push_back(this);
}

// The list holds raw pointers, so a camera has to leave it before it is destroyed. Erasing keeps
// the order of the rest; enabling again puts the camera at the back.
void Camera::OnDisable() {
    std::erase(Engine::Current().System<CameraList>().cameras, this);
}

int Camera::PixelWidth() const {
    return ScreenOf().Width();
}

int Camera::PixelHeight() const {
    return ScreenOf().Height();
}

float Camera::Aspect() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

// Orthographic accepts a near plane of zero or below; perspective divides by depth, so it gets a
// small positive minimum.
float Camera::NearPlane() const {
    return _orthographic ? _nearClipPlane : std::max(_nearClipPlane, 1e-4f);
}

float Camera::FarPlane() const {
    // Equal planes would divide by zero.
    const float n = NearPlane();
    return _farClipPlane > n ? _farClipPlane : n + 1e-3f;
}

Matrix4x4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (_orthographic) {
        const float h = _orthographicSize;
        const float w = h * aspect;
        return Matrix4x4::Ortho(-w, w, -h, h, NearPlane(), FarPlane());
    }
    // Clamped only here, so FieldOfView() still returns the value as set.
    return Matrix4x4::Perspective(std::clamp(_fieldOfView, 1e-3f, 179.0f), aspect, NearPlane(),
                                  FarPlane());
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    return Matrix4x4::LookAtView(t.Position(), t.Rotation());
}

void Camera::RebuildView(const Screen& screen) const {
    const Transform& transform = GetGameObject().GetTransform();
    View v;
    v.width = screen.Width();
    v.height = screen.Height();
    v.position = transform.Position();
    v.rotation = transform.Rotation();
    const Matrix4x4 view = Matrix4x4::LookAtView(v.position, v.rotation);
    const Matrix4x4 projection = ProjectionMatrix();
    const Matrix4x4 clip = projection * view;
    // Pixel = (ndc + 1) * size / 2, folded in: x = (clip.x + clip.w) * width / 2 / clip.w.
    const float halfW = 0.5f * static_cast<float>(v.width);
    const float halfH = 0.5f * static_cast<float>(v.height);
    v.clipW = Row(clip, 3);
    // With clip.x = 1, clip.w = 2 and width 800, this row gives (1 + 2) * 400 = 1200; dividing by
    // 2 yields pixel 600.
    v.pixelX = (Row(clip, 0) + v.clipW) * halfW;
    v.pixelY = (Row(clip, 1) + v.clipW) * halfH;
    // Taken from the view matrix, not the projection, so depth stays in world units.
    v.depth = Row(view, 2);
    // Undoes the projection's scale: orthographic size 5 at aspect 2 gives viewX = 10 and viewY =
    // 5.
    v.viewX = 1.0f / projection.m[0][0];
    v.viewY = 1.0f / projection.m[1][1];
    v.nearPlane = NearPlane();
    _view = v;
    _dirty = false;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const View& v = CurrentView();
    const float ndcX = 2.0f * screen.x / static_cast<float>(v.width) - 1.0f;
    const float ndcY = 2.0f * screen.y / static_cast<float>(v.height) - 1.0f;
    // Perspective widens the view with depth; orthographic keeps it.
    const float spread = _orthographic ? 1.0f : screen.z;
    const Vector3 local(ndcX * v.viewX * spread, ndcY * v.viewY * spread, screen.z);
    return v.position + v.rotation * local;
}

Ray Camera::ScreenPointToRay(Vector2 pixels) const {
    const View& v = CurrentView();
    const float ndcX = 2.0f * pixels.x / static_cast<float>(v.width) - 1.0f;
    const float ndcY = 2.0f * pixels.y / static_cast<float>(v.height) - 1.0f;
    if (_orthographic) {
        const Vector3 local(ndcX * v.viewX, ndcY * v.viewY, v.nearPlane);
        return Ray(v.position + v.rotation * local, v.rotation * Vector3::Forward());
    }
    // The forward part is 1 before rotation, so scaling by nearPlane lands exactly on the near
    // plane, even for pixels off centre.
    const Vector3 through = v.rotation * Vector3(ndcX * v.viewX, ndcY * v.viewY, 1.0f);
    return Ray(v.position + through * v.nearPlane, through);
}

}  // namespace engine
