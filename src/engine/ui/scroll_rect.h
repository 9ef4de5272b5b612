#pragma once

#include "engine/content/fields.h"
#include "engine/core/math.h"
#include "engine/scene/ref.h"
#include "engine/ui/rect.h"
#include "engine/ui/selectable.h"

namespace engine {

class RectTransform;

// A view onto content larger than itself, moved by dragging: Content (usually a child of the
// viewport holding a layout group and a content-size fitter) slides inside Viewport (its own
// rectangle unless set), which clips it through a rect mask added when it wakes.
//
// A press on a button inside stays the button's until the pointer has moved DragThreshold
// canvas units; then the view takes the drag over and the button does not click. Dragged past
// an end, the content follows with growing resistance, and once let go it springs back in
// about Elasticity seconds of real time. Content smaller than the view rests at its top
// (vertical) or left (horizontal).
class ScrollRect : public Selectable {
public:
    Ref<RectTransform> Content;
    Ref<RectTransform> Viewport;
    bool Horizontal = false;
    bool Vertical = true;
    float Elasticity = 0.1f;   // real seconds
    float DragThreshold = 10;  // canvas units

    ScrollRect();

    // The viewport's rectangle as drawn, in screen pixels: what the content is clipped to.
    Rect ScreenClipRect() const;
    // How far the content must move (in its parent's units) to rest within the ends; zero at rest.
    Vector2 OutOfBounds() const;
    bool IsDragging() const { return _dragging; }

    static void DeclareFields(auto& f) {
        DeclareSelectableFields(f);
        f.Add("Content", &ScrollRect::Content)
            .Add("Viewport", &ScrollRect::Viewport)
            .Add("Horizontal", &ScrollRect::Horizontal)
            .Add("Vertical", &ScrollRect::Vertical)
            .Add("Elasticity", &ScrollRect::Elasticity, NonNegative)
            .Add("DragThreshold", &ScrollRect::DragThreshold, NonNegative);
    }

protected:
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    float DragClaimDistance() const override;
    void PointerDown(Vector2 position) override;
    void PointerDrag(Vector2 position) override;
    void PointerUp(Vector2 position, bool over) override;

private:
    RectTransform& ViewRect() const;
    Vector2 OffsetFor(Vector2 anchored) const;
    bool LocalPoint(Vector2 screen, Vector2& local) const;

    bool _dragging = false;
    Vector2 _pointerStart;  // in the viewport's own units
    Vector2 _contentStart;  // the content's anchored position at the press
};

}  // namespace engine
