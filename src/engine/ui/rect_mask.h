#pragma once

#include <optional>

#include "engine/scene/component.h"
#include "engine/ui/rect.h"

namespace engine {

class GameObject;

// Clips everything below its object (the object itself included) to its rectangle as drawn:
// nothing outside is drawn, and presses outside reach nothing below it. A turned rectangle
// clips to the upright box around it.
class RectMask : public Component {
public:
    // The screen-pixel rectangle an object is clipped to: where the enabled masks on it and
    // above it overlap; none when nothing clips it. An empty rectangle clips everything.
    static std::optional<Rect> ClipFor(const GameObject& object);
    // This mask's own clip, in screen pixels.
    Rect ScreenClipRect() const;

    static void DeclareFields(auto&) {}

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// The overlap of two rectangles; empty (zero size) when they do not meet.
Rect Intersect(const Rect& a, const Rect& b);

}  // namespace engine
