/*
 * Sends every change of value through Store, which limits it to 0..1 and updates the fill image;
 * presses and drags go through SetValue, which raises the event only for a real change.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool Slider::Store(float value) {
    value = std::isnan(value) ? 0.0f : Clamp01(value);
    const bool changed = value != _value;
    _value = value;
    if (Image* fill = FillImage.Get())
        fill->SetFillAmount(_value);
    return changed;
}

void Slider::SetValue(float value) {
    if (Store(value))
        OnValueChanged.Raise(_value);
}

void Slider::SetValueWithoutNotify(float value) {
    Store(value);
}

float Slider::ValueAt(Vector2 screenPosition) const {
    const Rect area = GetRectTransform().ScreenRect();
    // An area 200 wide from 100 turns x = 150 into 0.25; Store limits whatever falls outside.
    return InverseLerp(area.x, area.x + area.width, screenPosition.x);
}

void Slider::Awake() {
    Selectable::Awake();
    // Content sets the value directly.
    Store(_value);
}

void Slider::PointerDown(Vector2 position) {
    SetValue(ValueAt(position));
}

void Slider::PointerDrag(Vector2 position) {
    SetValue(ValueAt(position));
}

}  // namespace engine
