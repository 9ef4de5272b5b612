/*
 * Clamps fill and alpha as they are set, and works out the drawn alpha on demand, so a group's
 * fade never alters Color.
 */
#include "engine/ui/image.h"

#include "engine/ui/canvas_group.h"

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

void Image::Awake() {
    UiElement::Awake();
    // Content sets the field directly.
    _fillAmount = Clamp01(_fillAmount);
}

}  // namespace engine
