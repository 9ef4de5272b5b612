#pragma once

#include "engine/content/fields.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/ui/rect.h"

namespace engine {

class SpriteTable;

// The root of a screen-space UI: the objects below it (down to the next canvas) are its
// widgets, laid out in canvas pixels and scaled to the screen. Always covers the whole screen,
// wherever it sits in the hierarchy.
class Canvas : public Component {
public:
    // Canvases with a higher order are drawn later, so on top, and hit first.
    int SortOrder = 0;
    // The screen size the layout was made for; the portrait phone size by default.
    Vector2 ReferenceResolution{1080, 1920};
    // 0 scales with the width, 1 with the height, in between a blend of the two.
    float MatchWidthOrHeight = 0;
    // Where `<sprite=N>` in the texts below looks its icons up, unless a text has its own.
    SpriteTable* Sprites = nullptr;

    // Screen pixels per canvas pixel, for the running engine's screen.
    float ScaleFactor() const;
    // The canvas's own rectangle in canvas pixels: the screen divided by the scale factor.
    engine::Rect Rect() const;

    // The blend is logarithmic, so a screen twice as wide and half as tall scales by 1 at 0.5.
    // A reference with a side of zero or less gives 1.
    static float ScaleFactorFor(Vector2 screen, Vector2 reference, float matchWidthOrHeight);

    static void DeclareFields(auto& f) {
        f.Add("SortOrder", &Canvas::SortOrder)
            .Add("ReferenceResolution", &Canvas::ReferenceResolution, Positive)
            .Add("MatchWidthOrHeight", &Canvas::MatchWidthOrHeight, Fraction)
            .Add("Sprites", &Canvas::Sprites);
    }

protected:
    void OnAttached() override;
    // Adds a RectTransform if the object has none, as every widget below expects one.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
