#pragma once

#include <string_view>
#include <utility>

#include "engine/content/fields.h"
#include "engine/core/color.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui_element.h"

namespace engine {

class Selectable;
class Sprite;

// How much of an image is drawn when its fill amount is below 1: none (all of it), from the
// left edge, from the bottom edge, or clockwise from the top like a clock hand.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

template <>
struct EnumNames<FillMethod> {
    static constexpr std::pair<FillMethod, std::string_view> entries[] = {
        {FillMethod::None, "None"},
        {FillMethod::Horizontal, "Horizontal"},
        {FillMethod::Vertical, "Vertical"},
        {FillMethod::Radial360, "Radial360"}};
};

// A sprite drawn over the object's rectangle, tinted; without a sprite, a plain rectangle of
// its colour.
class Image : public UiElement {
public:
    engine::Sprite* Sprite = nullptr;
    engine::Color Color = engine::Color::White();
    engine::FillMethod FillMethod = engine::FillMethod::None;
    // Whether the image takes presses (and so hides what lies beneath from them).
    bool RaycastTarget = true;

    // The part drawn, 0..1; only used with a fill method.
    float FillAmount() const { return _fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    float Alpha() const { return Color.a; }
    void SetAlpha(float alpha);
    // The alpha it is drawn with: its own times every canvas group above it.
    float EffectiveAlpha() const;

    bool IsRaycastTarget() const override { return RaycastTarget; }

    // What is drawn: Color (and Sprite) as the selectable whose target graphic this is shows
    // them in its state (tinted, its state's sprite instead where it has one).
    engine::Color DrawnColor() const;
    engine::Sprite* DrawnSprite() const;

    static void DeclareFields(auto& f) {
        f.Add("Sprite", &Image::Sprite)
            .Add("Color", &Image::Color)
            .Add("FillMethod", &Image::FillMethod)
            .Add("FillAmount", &Image::_fillAmount, Fraction)
            .Add("RaycastTarget", &Image::RaycastTarget);
    }

protected:
    void Awake() override;

private:
    friend class Selectable;
    float _fillAmount = 1;
    Ref<Selectable> _look;  // the selectable whose state this image shows
};

}  // namespace engine
