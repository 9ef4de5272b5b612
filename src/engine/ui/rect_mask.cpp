/*
 * Computes the screen area that masks leave visible. ClipFor climbs from an object to the root and
 * intersects the upright boxes of the enabled masks it meets, each taken from the drawn corners of
 * that mask's rectangle. Masks are registered with the event system only while enabled.
 */
#include "engine/ui/rect_mask.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event_system.h"

namespace engine {

Rect Intersect(const Rect& a, const Rect& b) {
    const Vector2 min{std::max(a.x, b.x), std::max(a.y, b.y)};
    const Vector2 max{std::min(a.x + a.width, b.x + b.width),
                      std::min(a.y + a.height, b.y + b.height)};
    // Rectangles that merely touch count as apart. The zero size stays empty through further
    // intersections.
    if (!(max.x > min.x) || !(max.y > min.y))
        return {min.x, min.y, 0, 0};
    return Rect::FromMinMax(min, max);
}

Rect RectMask::ScreenClipRect() const {
    const RectTransform* rect = GetComponent<RectTransform>();
    if (!rect)
        return {};
    const auto corners = rect->DrawnCorners();
    Vector2 min = corners[0], max = corners[0];
    for (const Vector2& c : corners) {
        min = {std::min(min.x, c.x), std::min(min.y, c.y)};
        max = {std::max(max.x, c.x), std::max(max.y, c.y)};
    }
    return Rect::FromMinMax(min, max);
}

std::optional<Rect> RectMask::ClipFor(const GameObject& object) {
    std::optional<Rect> clip;
    for (const GameObject* o = &object; o; o = o->Parent()) {
        for (const RectMask* mask : o->GetComponents<RectMask>()) {
            if (!mask->IsActiveAndEnabled())
                continue;
            const Rect own = mask->ScreenClipRect();
            // An empty overlap is kept as a value, because no value would mean unclipped.
            clip = clip ? Intersect(*clip, own) : own;
        }
    }
    return clip;
}

void RectMask::OnEnable() {
    UiEventSystem::Current().Attach(*this);
}

void RectMask::OnDisable() {
    UiEventSystem::Current().Detach(*this);
}

}  // namespace engine
