#pragma once

namespace engine {

// Shapes of a tween's progress. Each maps t in [0, 1] to eased progress with 0 -> 0 and
// 1 -> 1; the Back eases leave [0, 1] on the way (InBack dips below 0, OutBack overshoots 1).
enum class Ease { Linear, OutQuad, OutBack, InBack, InCirc, InQuart, OutQuart };

// t outside [0, 1] is clamped, so both ends are exact whatever the float rounding.
float Evaluate(Ease ease, float t);

// The curves themselves, unclamped.
namespace easing {
float Linear(float t);
float OutQuad(float t);
float OutBack(float t);
float InBack(float t);
float InCirc(float t);
float InQuart(float t);
float OutQuart(float t);
}  // namespace easing

}  // namespace engine
