#pragma once

#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine {
class RectTransform;
}

namespace kelvo {

// UI objects on a screen-space canvas are placed in screen pixels (origin bottom-left), as the
// world positions of such a canvas are: the point is the rectangle's pivot.

// Where the rectangle's pivot is on the screen.
engine::Vector2 ScreenPointOf(const engine::RectTransform& rect);
// Moves the rectangle (through its anchored position) so that its pivot lands on `pixels`.
void PlaceAtScreenPoint(engine::RectTransform& rect, engine::Vector2 pixels);
// The same, given what it would look up: the parent's rectangle in canvas pixels and the
// canvas's scale factor.
void PlaceAtScreenPoint(engine::RectTransform& rect, engine::Vector2 pixels,
                        const engine::Rect& parent, float scale);

}  // namespace kelvo
