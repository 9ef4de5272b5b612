#include "framework/services/screen_point.h"

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace kelvo {

namespace {

// Screen pixels per canvas pixel where the rectangle is drawn; 1 outside every canvas, whose
// rectangles are in screen pixels already.
float ScaleOf(const engine::RectTransform& rect) {
    const engine::Canvas* canvas = rect.FindCanvas();
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

}  // namespace

engine::Vector2 ScreenPointOf(const engine::RectTransform& rect) {
    const engine::Rect r = rect.Rect();
    return (r.Min() + engine::Vector2::Scale(r.Size(), rect.Pivot())) * ScaleOf(rect);
}

void PlaceAtScreenPoint(engine::RectTransform& rect, engine::Vector2 pixels) {
    PlaceAtScreenPoint(rect, pixels, rect.ParentRect(), ScaleOf(rect));
}

void PlaceAtScreenPoint(engine::RectTransform& rect, engine::Vector2 pixels,
                        const engine::Rect& parent, float scale) {
    // The inverse of RectTransform::Place for the pivot point alone.
    const engine::Vector2 lower =
        parent.Min() + engine::Vector2::Scale(parent.Size(), rect.AnchorMin());
    const engine::Vector2 upper =
        parent.Min() + engine::Vector2::Scale(parent.Size(), rect.AnchorMax());
    const engine::Vector2 anchor = lower + engine::Vector2::Scale(upper - lower, rect.Pivot());
    rect.SetAnchoredPosition(pixels / scale - anchor);
}

}  // namespace kelvo
