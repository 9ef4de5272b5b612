#pragma once

#include "engine/content/fields.h"
#include "engine/core/math.h"
#include "engine/core/ray.h"
#include "engine/render/screen.h"
#include "engine/scene/component.h"
#include "engine/scene/transform_watch.h"

namespace engine {

// A view of the world from its object's position and rotation (scale is ignored), looking
// along the object's Forward. Perspective by default; orthographic shows a fixed height of the
// world however far away things are.
//
// Screen points are in pixels with the origin at the bottom-left of the screen, and a depth:
// world units along the camera's Forward from the camera (negative behind it).
class Camera : public Component {
public:
    // Marks the camera Main() prefers.
    bool IsMain = false;

    // The first enabled camera with IsMain, else the first enabled camera, else null. "First"
    // is in the order the cameras were last enabled.
    static Camera* Main();

    bool Orthographic() const { return _orthographic; }
    void SetOrthographic(bool orthographic) { Set(_orthographic, orthographic); }
    // Vertical field of view in degrees, for perspective; kept within (0, 179].
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { Set(_fieldOfView, degrees); }
    // Half the view's height in world units, for orthographic.
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { Set(_orthographicSize, size); }
    // Distances along Forward; perspective needs 0 < near < far, and values outside that are
    // nudged into it when the projection is built.
    float NearClipPlane() const { return _nearClipPlane; }
    void SetNearClipPlane(float distance) { Set(_nearClipPlane, distance); }
    float FarClipPlane() const { return _farClipPlane; }
    void SetFarClipPlane(float distance) { Set(_farClipPlane, distance); }

    // The screen the camera draws on.
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    Matrix4x4 ProjectionMatrix() const;
    Matrix4x4 WorldToCameraMatrix() const;

    // x, y in pixels, z the depth. Points on the camera's own plane (depth 0) of a
    // perspective camera have no screen position: x and y come out infinite.
    Vector3 WorldToScreenPoint(Vector3 world) const {
        const View& v = CurrentView();
        const float w = Dot(v.clipW, world);
        return {Dot(v.pixelX, world) / w, Dot(v.pixelY, world) / w, Dot(v.depth, world)};
    }
    // The inverse: a pixel position and a depth back to the world.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // From the near plane through the pixel, away from the camera.
    Ray ScreenPointToRay(Vector2 pixels) const;

    static void DeclareFields(auto& f) {
        f.Add("IsMain", &Camera::IsMain)
            .Add("Orthographic", &Camera::_orthographic)
            .Add("FieldOfView", &Camera::_fieldOfView, Between(1, 179))
            .Add("OrthographicSize", &Camera::_orthographicSize, Positive)
            .Add("NearClipPlane", &Camera::_nearClipPlane, Positive)
            .Add("FarClipPlane", &Camera::_farClipPlane, Positive);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // What projecting needs, rebuilt only when the camera, its transforms or the screen
    // change; then every projection costs a few dot products.
    struct View {
        Vector4 pixelX, pixelY, clipW;  // world point -> pixel numerators and divisor
        Vector4 depth;                  // world point -> distance along Forward
        Vector3 position;
        Quaternion rotation;
        float viewX = 1, viewY = 1;  // view-space offset per unit of NDC (at depth 1)
        float nearPlane = 0.3f;
        int width = 0, height = 0;
    };

    template <typename T>
    void Set(T& field, T value) {
        field = value;
        _dirty = true;
    }
    static float Dot(Vector4 row, Vector3 p) {
        return row.x * p.x + row.y * p.y + row.z * p.z + row.w;
    }
    const Screen& ScreenOf() const {
        // A component never outlives its engine, nor the engine's screen.
        if (!_screen)
            _screen = &Screen::Current();
        return *_screen;
    }
    // Inline: projecting many points is common, and checking that the view still holds is
    // most of the cost of each.
    const View& CurrentView() const {
        const Screen& screen = ScreenOf();
        const bool moved = _watch.Changed(GetGameObject());
        if (moved || _dirty || screen.Width() != _view.width || screen.Height() != _view.height)
            RebuildView(screen);
        return _view;
    }
    void RebuildView(const Screen& screen) const;
    float NearPlane() const;
    float FarPlane() const;

    bool _orthographic = false;
    float _fieldOfView = 60;
    float _orthographicSize = 5;
    float _nearClipPlane = 0.3f;
    float _farClipPlane = 1000;

    mutable const Screen* _screen = nullptr;
    mutable TransformWatch _watch;
    mutable View _view;
    mutable bool _dirty = true;
};

}  // namespace engine
