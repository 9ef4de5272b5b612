#pragma once

#include "engine/core/event.h"
#include "engine/scene/transform.h"

namespace game {

// A pickup lying on the road (tips or gems): tapped or auto-collected, it pays once and goes
// back to its pool.
class ICollectable {
public:
    virtual ~ICollectable() = default;
    // Raised once per collection.
    virtual engine::Event<>& OnCollected() = 0;
    virtual engine::Transform& Transform() = 0;
};

}  // namespace game
