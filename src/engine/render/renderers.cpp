/*
 * Puts mesh and line renderers in the running engine's draw lists when they are enabled and takes
 * them out when they are disabled. It also converts line points to world space for drawing.
 */
#include "engine/render/renderers.h"

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/render/drawables.h"
#include "engine/scene/transform.h"

namespace engine {

Drawables& Drawables::Current() {
    return Engine::Current().System<Drawables>();
}

void MeshRenderer::OnEnable() {
    Drawables::Add(Drawables::Current().meshes, static_cast<const MeshRenderer*>(this));
}

void MeshRenderer::OnDisable() {
    Drawables::Remove(Drawables::Current().meshes, static_cast<const MeshRenderer*>(this));
}

void LineRenderer::OnEnable() {
    Drawables::Add(Drawables::Current().lines, static_cast<const LineRenderer*>(this));
}

void LineRenderer::OnDisable() {
    Drawables::Remove(Drawables::Current().lines, static_cast<const LineRenderer*>(this));
}

Vector3 LineRenderer::WorldPoint(std::size_t index) const {
    // An index past the end throws std::out_of_range. Local points are transformed on each call,
    // so nothing goes stale when the object moves.
    const Vector3 p = Points.at(index);
    return UseWorldSpace ? p : GetTransform().TransformPoint(p);
}

}  // namespace engine
