/*
 * Fills a class registry with the types of this area, pairing each C++ type with the string it is
 * registered under. Types attached to scene objects go through AddComponent and data types through
 * AddAsset, so each type is registered by one route alone.
 */
#include "engine/render/presentation_classes.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/project_settings.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"

namespace engine {

void RegisterPresentationClasses(ClassRegistry& registry) {
    registry.AddComponent<Camera>("Camera");
    registry.AddComponent<BoxCollider>("BoxCollider");
    registry.AddComponent<SphereCollider>("SphereCollider");
    registry.AddComponent<MeshRenderer>("MeshRenderer");
    registry.AddComponent<LineRenderer>("LineRenderer");
    registry.AddComponent<ParticleSystem>("ParticleSystem");
    registry.AddComponent<AudioSource>("AudioSource");
    registry.AddAsset<Material>("Material");
    registry.AddAsset<AudioClip>("AudioClip");
    registry.AddAsset<ProjectSettings>("ProjectSettings");
}

}  // namespace engine
