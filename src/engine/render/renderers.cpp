/*
 * Turns line points into world positions and starts particle playback, on request or on enabling.
 */
#include "engine/render/renderers.h"

#include "engine/core/log.h"
#include "engine/scene/transform.h"

namespace engine {

Vector3 LineRenderer::WorldPoint(std::size_t index) const {
    const Vector3 p = Points.at(index);
    return UseWorldSpace ? p : GetTransform().TransformPoint(p);
}

void ParticleSystem::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("the particle system of '{}' cannot play while disabled or inactive", Name());
        return;
    }
    _playback.Start();
}

void ParticleSystem::OnEnable() {
    // Component marks itself live before it calls OnEnable, so the check in Play passes here.
    if (PlayOnAwake)
        Play();
}

}  // namespace engine
