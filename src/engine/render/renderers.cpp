#include "engine/render/renderers.h"

#include "engine/scene/transform.h"

namespace engine {

Vector3 LineRenderer::WorldPoint(std::size_t index) const {
    const Vector3 p = Points.at(index);
    return UseWorldSpace ? p : GetTransform().TransformPoint(p);
}

}  // namespace engine
