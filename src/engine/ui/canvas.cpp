/*
 * Derives the scale factor and the canvas-pixel rectangle from the current screen on each call, so
 * neither is stored. The hooks tie the canvas to the rest of the UI: attaching links it to a
 * RectTransform already on the object, and Awake registers it with the event system until
 * OnDestroy. Being listed for drawing follows enabling and disabling instead.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/render/drawables.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event_system.h"

namespace engine {

float Canvas::ScaleFactorFor(Vector2 screen, Vector2 reference, float matchWidthOrHeight) {
    // The negated comparisons also send NaN to the fallback of 1.
    if (!(reference.x > 0) || !(reference.y > 0) || !(screen.x > 0) || !(screen.y > 0))
        return 1;
    // With a reference of 1080x1920, a 2160x1920 screen gives logs 1 and 0; at 0.5 the factor is
    // 2^0.5, about 1.41.
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(Lerp(logWidth, logHeight, matchWidthOrHeight));
}

float Canvas::ScaleFactor() const {
    const Screen& screen = Screen::Current();
    return ScaleFactorFor({static_cast<float>(screen.Width()), static_cast<float>(screen.Height())},
                          ReferenceResolution, MatchWidthOrHeight);
}

engine::Rect Canvas::Rect() const {
    const Screen& screen = Screen::Current();
    const float scale = ScaleFactor();
    return {0, 0, static_cast<float>(screen.Width()) / scale,
            static_cast<float>(screen.Height()) / scale};
}

void Canvas::OnAttached() {
    if (auto* rect = GetComponent<RectTransform>())
        rect->_ownCanvas = Ref<Canvas>(this);
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>())
        GetGameObject().AddComponent<RectTransform>();
    UiEventSystem::Current().Attach(*this);
}

void Canvas::OnEnable() {
    Drawables::Add(Drawables::Current().canvases, static_cast<const Canvas*>(this));
}

void Canvas::OnDisable() {
    Drawables::Remove(Drawables::Current().canvases, static_cast<const Canvas*>(this));
}

void Canvas::OnDestroy() {
    UiEventSystem::Current().Detach(*this);
}

}  // namespace engine
