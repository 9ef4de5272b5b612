#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// How far content dragged `over` units past an end is shown past it: less and less as it goes,
// never more than the view's size.
float Rubber(float over, float viewSize) {
    if (!(viewSize > 0))
        return 0;
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1 : 1);
}

}  // namespace

// Dragging is no press to show: the view keeps its normal look while held.
ScrollRect::ScrollRect() {
    PressedColor = NormalColor;
}

RectTransform& ScrollRect::ViewRect() const {
    if (RectTransform* view = Viewport.Get())
        return *view;
    return GetRectTransform();
}

void ScrollRect::Awake() {
    Selectable::Awake();
    GameObject& view = ViewRect().GetGameObject();
    if (!view.GetComponent<RectMask>())
        view.AddComponent<RectMask>();
}

void ScrollRect::OnDisable() {
    Selectable::OnDisable();
    _dragging = false;
}

Rect ScrollRect::ScreenClipRect() const {
    if (const RectMask* mask = ViewRect().GetComponent<RectMask>())
        return mask->ScreenClipRect();
    return {};
}

float ScrollRect::DragClaimDistance() const {
    const Canvas* canvas = GetRectTransform().FindCanvas();
    return DragThreshold * (canvas ? canvas->ScaleFactor() : 1.0f);
}

// Both rectangles in canvas units, the content placed at `anchored`.
Vector2 ScrollRect::OffsetFor(Vector2 anchored) const {
    const RectTransform* content = Content.Get();
    if (!content)
        return {};
    const Rect view = ViewRect().Rect();
    Rect placed = content->Rect();
    placed.x += anchored.x - content->AnchoredPosition().x;
    placed.y += anchored.y - content->AnchoredPosition().y;
    Vector2 min = placed.Min(), max = placed.Max();
    // Content smaller than the view counts as reaching to the view's far side.
    if (placed.width < view.width)
        max.x += view.width - placed.width;
    if (placed.height < view.height)
        min.y -= view.height - placed.height;
    Vector2 offset;
    if (Horizontal) {
        if (min.x > view.x)
            offset.x = view.x - min.x;
        else if (max.x < view.x + view.width)
            offset.x = view.x + view.width - max.x;
    }
    if (Vertical) {
        if (max.y < view.y + view.height)
            offset.y = view.y + view.height - max.y;
        else if (min.y > view.y)
            offset.y = view.y - min.y;
    }
    // Rectangles summed up the hierarchy round; what is left of that is at rest.
    constexpr float kRest = 1e-3f;
    if (std::fabs(offset.x) < kRest)
        offset.x = 0;
    if (std::fabs(offset.y) < kRest)
        offset.y = 0;
    return offset;
}

Vector2 ScrollRect::OutOfBounds() const {
    const RectTransform* content = Content.Get();
    return content ? OffsetFor(content->AnchoredPosition()) : Vector2{};
}

bool ScrollRect::LocalPoint(Vector2 screen, Vector2& local) const {
    return ViewRect().ScreenToLocalPoint(screen, local);
}

void ScrollRect::PointerDown(Vector2 position) {
    RectTransform* content = Content.Get();
    if (!content || !LocalPoint(position, _pointerStart))
        return;
    _contentStart = content->AnchoredPosition();
    _dragging = true;
}

void ScrollRect::PointerDrag(Vector2 position) {
    RectTransform* content = Content.Get();
    Vector2 local;
    if (!_dragging || !content || !LocalPoint(position, local))
        return;
    Vector2 delta = local - _pointerStart;
    if (!Horizontal)
        delta.x = 0;
    if (!Vertical)
        delta.y = 0;
    Vector2 target = _contentStart + delta;
    // Past an end, only a rubber band's share of the way past shows.
    const Vector2 offset = OffsetFor(target);
    const Rect view = ViewRect().Rect();
    if (offset.x != 0)
        target.x += offset.x - Rubber(offset.x, view.width);
    if (offset.y != 0)
        target.y += offset.y - Rubber(offset.y, view.height);
    content->SetAnchoredPosition(target);
}

void ScrollRect::PointerUp(Vector2, bool) {
    _dragging = false;
}

void ScrollRect::LateUpdate() {
    RectTransform* content = Content.Get();
    if (_dragging || !content)
        return;
    const Vector2 offset = OffsetFor(content->AnchoredPosition());
    if (offset == Vector2::Zero())
        return;
    // Closes the gap by the same share every real second, and lands exactly once within a
    // hundredth of a unit.
    const float dt = engine::Time::UnscaledDeltaTime();
    const float share = Elasticity > 0 ? 1 - std::exp(-3 * dt / Elasticity) : 1.0f;
    Vector2 step = offset * share;
    if (std::fabs(offset.x - step.x) < 0.01f)
        step.x = offset.x;
    if (std::fabs(offset.y - step.y) < 0.01f)
        step.y = offset.y;
    content->SetAnchoredPosition(content->AnchoredPosition() + step);
}

}  // namespace engine
