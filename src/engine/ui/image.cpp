/*
 * Works out what an image shows each time it is asked, laying the tint and sprite of the
 * selectable in _look, if there is one, over its own.
 */
#include "engine/ui/image.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/selectable.h"

namespace engine {

void Image::SetFillAmount(float amount) {
    _fillAmount = Clamp01(amount);
}

void Image::SetAlpha(float alpha) {
    Color.a = Clamp01(alpha);
}

float Image::EffectiveAlpha() const {
    return Color.a * CanvasGroup::EffectiveAlpha(GetGameObject());
}

Color Image::DrawnColor() const {
    const Selectable* look = _look.Get();
    if (!look)
        return Color;
    const engine::Color tint = look->StateTint();
    // Channels multiply, so an alpha of 0.5 under a tint alpha of 0.5 gives 0.25; group alpha is
    // left to EffectiveAlpha.
    return {Color.r * tint.r, Color.g * tint.g, Color.b * tint.b, Color.a * tint.a};
}

engine::Sprite* Image::DrawnSprite() const {
    const Selectable* look = _look.Get();
    engine::Sprite* state = look ? look->StateSprite() : nullptr;
    return state ? state : Sprite;
}

void Image::Awake() {
    UiElement::Awake();
    // Content sets the field directly.
    _fillAmount = Clamp01(_fillAmount);
}

}  // namespace engine
