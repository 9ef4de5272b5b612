#pragma once

#include <array>
#include <cstdint>

#include "engine/content/fields.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect.h"

namespace engine {

class Camera;
class Canvas;
class RectTransform;

// What a walk down the UI carries from an object to its children: the object's world matrix,
// the rectangle it gives its children (canvas units) and the point of it their local positions
// are measured from. For an object with a RectTransform the rectangle is its own.
struct UiFrame {
    Matrix4x4 world;
    Rect area;
    Vector2 reference;
};

// The frame of `object`, worked out from scratch through its parents.
UiFrame FrameOf(const GameObject& object);
// The frame of `child` (any object) given its parent's frame, for walks down the tree; the
// frame of a root when `parent` is null.
UiFrame ChildFrame(const UiFrame* parent, const GameObject& child);
// The corners of the frame's rectangle as drawn, in screen pixels: bottom-left, top-left,
// top-right, bottom-right.
std::array<Vector2, 4> DrawnCorners(const UiFrame& frame);
// The RectTransform that places `object`, or null; quicker than asking for the component.
const RectTransform* PlacingRect(const GameObject& object);

// Where a widget sits, relative to the rectangle of its parent: the anchors pick a point or a
// stretch of the parent's rectangle (0..1 on each axis), the pivot is the point of the widget
// (0..1 of its own size) that the anchored position places, and the size delta is the widget's
// size beyond the stretch of its anchors (its plain size when both anchors are the same).
//
// Rectangles are in canvas pixels. The parent rectangle is that of the parent's RectTransform;
// an object with a Canvas has the canvas's rectangle; an object with neither passes its
// parent's rectangle on. Rect() is the layout alone; the Transform places what is drawn:
//
// - The x and y of the object's local position are those of its pivot point, in canvas units,
//   relative to the pivot point of its parent's rectangle (for a parent with no rectangle, the
//   one its parent passes on). Setting or tweening the local position (or the position) moves
//   the anchored position by the same amount; z stays the transform's own.
// - A canvas's world placement is fixed: its pivot point sits at its screen point and it
//   scales by its scale factor, so world positions below it are screen pixels.
// - Scale and rotation turn the rectangle about its pivot, and everything below it with it.
class RectTransform : public Component, public TransformPlacement {
public:
    Vector2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 value) { Change(_anchorMin, value); }
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 value) { Change(_anchorMax, value); }
    void SetAnchors(Vector2 min, Vector2 max) {
        Change(_anchorMin, min);
        Change(_anchorMax, max);
    }
    Vector2 Pivot() const { return _pivot; }
    void SetPivot(Vector2 value) { Change(_pivot, value); }
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vector2 value) { Change(_anchoredPosition, value); }
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 value) { Change(_sizeDelta, value); }

    // In canvas pixels; computed from the parents on every call.
    engine::Rect Rect() const;
    // Rect() in screen pixels: the layout alone, without the transforms' scale and rotation
    // (DrawnCorners has those).
    engine::Rect ScreenRect() const;
    // The rectangle this one is placed in.
    engine::Rect ParentRect() const;
    // The nearest canvas on this object or above it, or null.
    Canvas* FindCanvas() const;

    // This transform's rectangle inside `parent`.
    engine::Rect Place(const engine::Rect& parent) const;

    // The rectangle as drawn, in screen pixels: the corners bottom-left, top-left, top-right,
    // bottom-right of Rect(), through the object's world matrix (scale and rotation about the
    // pivot, and those of every parent). What presses are tested against.
    std::array<Vector2, 4> DrawnCorners() const;
    // Whether the drawn rectangle holds the screen point; half-open like Rect::Contains.
    bool DrawnContains(Vector2 screenPoint) const;

    // Between screen pixels and this rectangle's own units, relative to its pivot (scale and
    // rotation undone). False, with `local` untouched, when the element is squashed to nothing.
    bool ScreenToLocalPoint(Vector2 screenPoint, Vector2& local) const;
    Vector2 LocalToScreenPoint(Vector2 local) const;

    // TransformPlacement.
    Vector2 PlacedLocalPosition() const override;
    void PlaceLocalPosition(Vector2 local) override;
    bool FixedWorld(Matrix4x4& world) const override;
    Matrix4x4 PlacedWorld() const override;

    // Moves on whenever a setter of any RectTransform changes a value.
    static std::uint64_t LayoutRevision() { return _layoutRevision; }

    static void DeclareFields(auto& f) {
        f.Add("AnchorMin", &RectTransform::_anchorMin)
            .Add("AnchorMax", &RectTransform::_anchorMax)
            .Add("Pivot", &RectTransform::_pivot)
            .Add("AnchoredPosition", &RectTransform::_anchoredPosition)
            .Add("SizeDelta", &RectTransform::_sizeDelta);
    }

protected:
    void OnAttached() override;
    void Awake() override;
    void OnDestroy() override;

private:
    friend class Canvas;
    friend UiFrame ChildFrame(const UiFrame* parent, const GameObject& child);
    friend UiFrame FrameOf(const GameObject& object);
    inline static std::uint64_t _layoutRevision = 1;

    // Only a real change counts, so layouts that set the same values every frame cost nothing.
    static void Change(Vector2& field, Vector2 value);

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition;
    Vector2 _sizeDelta{100, 100};
    Ref<Canvas> _ownCanvas;  // a canvas on this object
};

// The rectangle an object gives its children: its canvas's, else its RectTransform's, else its
// parent's; the whole screen in pixels for an object outside every canvas.
engine::Rect AreaOf(const GameObject* object);

// Screen pixels and canvas units differ by the canvas's scale factor; world points reach the
// screen through a camera. The canvas point is from the bottom-left of the canvas's rectangle.
Vector2 ScreenToCanvasPoint(const Canvas& canvas, Vector2 screenPoint);
Vector2 CanvasToScreenPoint(const Canvas& canvas, Vector2 canvasPoint);
// The depth is dropped; a point behind the camera gives what the projection gives.
Vector2 WorldToCanvasPoint(const Camera& camera, const Canvas& canvas, Vector3 world);
// `depth` is the distance along the camera's view, as ScreenToWorldPoint takes it.
Vector3 CanvasToWorldPoint(const Camera& camera, const Canvas& canvas, Vector2 canvasPoint,
                           float depth);

}  // namespace engine
