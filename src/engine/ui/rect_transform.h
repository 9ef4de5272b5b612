#pragma once

#include <cstdint>

#include "engine/content/fields.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas;

// Where a widget sits, relative to the rectangle of its parent: the anchors pick a point or a
// stretch of the parent's rectangle (0..1 on each axis), the pivot is the point of the widget
// (0..1 of its own size) that the anchored position places, and the size delta is the widget's
// size beyond the stretch of its anchors (its plain size when both anchors are the same).
//
// Rectangles are in canvas pixels. The parent rectangle is that of the parent's RectTransform;
// an object with a Canvas has the canvas's rectangle; an object with neither passes its
// parent's rectangle on. The object's Transform (scale, rotation) does not enter: that is for
// drawing.
class RectTransform : public Component {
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
    // In screen pixels.
    engine::Rect ScreenRect() const;
    // The rectangle this one is placed in.
    engine::Rect ParentRect() const;
    // The nearest canvas on this object or above it, or null.
    Canvas* FindCanvas() const;

    // This transform's rectangle inside `parent`.
    engine::Rect Place(const engine::Rect& parent) const;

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
    void Awake() override;
    void OnDestroy() override;

private:
    inline static std::uint64_t _layoutRevision = 1;

    // Only a real change counts, so layouts that set the same values every frame cost nothing.
    static void Change(Vector2& field, Vector2 value);

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition;
    Vector2 _sizeDelta{100, 100};
};

// The rectangle an object gives its children: its canvas's, else its RectTransform's, else its
// parent's; the whole screen in pixels for an object outside every canvas.
engine::Rect AreaOf(const GameObject* object);

}  // namespace engine
