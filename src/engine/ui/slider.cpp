/*
 * Keeps a value in 0..1 and copies it to the fill image; presses and drags turn a screen point
 * into a value and set it the way code does.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool Slider::Store(float value) {
    // NaN differs even from itself, so stored as is it would count as a change every time.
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

// Along the slider as drawn, so a scaled or turned slider follows the pointer too.
float Slider::ValueAt(Vector2 screenPosition) const {
    const RectTransform& rect = GetRectTransform();
    Vector2 local;
    if (!rect.ScreenToLocalPoint(screenPosition, local))
        return _value;
    const Rect area = rect.Rect();
    // `local` is measured from the pivot: with area.x 0, width 200 and pivot 0.5, a local x of 50
    // becomes 150, so 0.75.
    const float x = local.x + area.x + area.width * rect.Pivot().x;
    return InverseLerp(area.x, area.x + area.width, x);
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
