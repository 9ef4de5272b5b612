#pragma once

#include "engine/core/math.h"

namespace engine {

// A half-line from `origin` along `direction`, which is kept unit length (zero when given a
// vector too short to have a direction).
struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::Forward();

    constexpr Ray() = default;
    Ray(Vector3 origin_, Vector3 direction_)
        : origin(origin_), direction(direction_.Normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
