#pragma once

#include "engine/content/fields.h"
#include "engine/core/event.h"
#include "engine/scene/ref.h"
#include "engine/ui/selectable.h"

namespace engine {

class Image;

// A value from 0 at the left edge to 1 at the right edge; pressing or dragging on it sets the
// value under the pointer.
class Slider : public Selectable {
public:
    // Raised with the new value, only when it changes.
    Event<float> OnValueChanged;
    // Its fill amount follows the value, if set.
    Ref<Image> FillImage;

    float Value() const { return _value; }
    // Clamped to 0..1.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);

    static void DeclareFields(auto& f) {
        DeclareSelectableFields(f);
        f.Add("Value", &Slider::_value, Fraction).Add("FillImage", &Slider::FillImage);
    }

protected:
    void Awake() override;
    void PointerDown(Vector2 position) override;
    void PointerDrag(Vector2 position) override;

private:
    // False when nothing changed.
    bool Store(float value);
    float ValueAt(Vector2 screenPosition) const;

    float _value = 0;
};

}  // namespace engine
