#include "engine/tween/ease.h"

#include <cmath>

namespace engine {
namespace easing {
namespace {
// How far the Back eases swing past their ends: about 10 % of the distance.
constexpr float kBackOvershoot = 1.70158f;
}  // namespace

float Linear(float t) {
    return t;
}

float OutQuad(float t) {
    const float u = 1.0f - t;
    return 1.0f - u * u;
}

float OutBack(float t) {
    const float u = t - 1.0f;
    return 1.0f + u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot);
}

float InBack(float t) {
    return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
}

float InCirc(float t) {
    // max() keeps rounding just past 1 from taking the root of a negative number.
    return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t));
}

float InQuart(float t) {
    const float s = t * t;
    return s * s;
}

float OutQuart(float t) {
    const float u = 1.0f - t;
    const float s = u * u;
    return 1.0f - s * s;
}
}  // namespace easing

float Evaluate(Ease ease, float t) {
    if (!(t > 0.0f))
        return 0.0f;  // also NaN
    if (t >= 1.0f)
        return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return easing::Linear(t);
        case Ease::OutQuad:
            return easing::OutQuad(t);
        case Ease::OutBack:
            return easing::OutBack(t);
        case Ease::InBack:
            return easing::InBack(t);
        case Ease::InCirc:
            return easing::InCirc(t);
        case Ease::InQuart:
            return easing::InQuart(t);
        case Ease::OutQuart:
            return easing::OutQuart(t);
    }
    return t;
}

}  // namespace engine
