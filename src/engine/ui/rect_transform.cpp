/*
 * Resolves a widget's rectangle by placing it in its parent's area, which is found by recursing
 * upwards to the nearest canvas or, without one, to the screen. Setters only store values and move
 * the shared revision on; no rectangle is kept.
 */
#include "engine/ui/rect_transform.h"

#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_event_system.h"

namespace engine {

void RectTransform::Change(Vector2& field, Vector2 value) {
    if (field == value)
        return;
    field = value;
    ++_layoutRevision;
}

engine::Rect RectTransform::Place(const engine::Rect& parent) const {
    // With a parent 100 wide from 0, anchors 0 and 1, size delta -20, pivot 0.5 and position 0,
    // the size is 80, the pivot lands at 50 and the left edge at 10.
    const Vector2 lower = parent.Min() + Vector2::Scale(parent.Size(), _anchorMin);
    const Vector2 upper = parent.Min() + Vector2::Scale(parent.Size(), _anchorMax);
    const Vector2 size = upper - lower + _sizeDelta;
    // The anchored position is the pivot's offset from the matching point between the anchors.
    const Vector2 pivot = lower + Vector2::Scale(upper - lower, _pivot) + _anchoredPosition;
    const Vector2 min = pivot - Vector2::Scale(size, _pivot);
    return {min.x, min.y, size.x, size.y};
}

engine::Rect AreaOf(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->Parent()) {
        // The canvas is tested first because its object also carries a RectTransform, whose
        // anchors must not count there.
        if (const auto* canvas = o->GetComponent<Canvas>())
            return canvas->Rect();
        if (const auto* rect = o->GetComponent<RectTransform>())
            return rect->Place(AreaOf(o->Parent()));
    }
    const Screen& screen = Screen::Current();
    return {0, 0, static_cast<float>(screen.Width()), static_cast<float>(screen.Height())};
}

engine::Rect RectTransform::ParentRect() const {
    return AreaOf(GetGameObject().Parent());
}

engine::Rect RectTransform::Rect() const {
    if (const auto* canvas = GetComponent<Canvas>())
        return canvas->Rect();
    return Place(ParentRect());
}

Canvas* RectTransform::FindCanvas() const {
    return GetGameObject().GetComponentInParent<Canvas>();
}

engine::Rect RectTransform::ScreenRect() const {
    const engine::Rect r = Rect();
    const Canvas* canvas = FindCanvas();
    // Outside every canvas the area already comes from the screen in pixels, so no scaling is due.
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

void RectTransform::Awake() {
    UiEventSystem::Current().Attach(*this);
}

void RectTransform::OnDestroy() {
    UiEventSystem::Current().Detach(*this);
}

}  // namespace engine
