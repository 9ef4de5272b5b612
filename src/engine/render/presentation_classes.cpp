/*
 * Registers the renderer's component types and its material asset type under fixed string names,
 * each name spelled exactly like the class it stands for.
 */
#include "engine/render/presentation_classes.h"

#include "engine/render/camera.h"
#include "engine/render/renderers.h"

namespace engine {

void RegisterPresentationClasses(ClassRegistry& registry) {
    registry.AddComponent<Camera>("Camera");
    registry.AddComponent<MeshRenderer>("MeshRenderer");
    registry.AddComponent<LineRenderer>("LineRenderer");
    registry.AddComponent<ParticleSystem>("ParticleSystem");
    registry.AddAsset<Material>("Material");
}

}  // namespace engine
