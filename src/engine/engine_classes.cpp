/*
 * Fills a class registry under fixed string names: colliders and audio sources go in as
 * components, audio clips and project settings as assets, between the presentation classes and the
 * UI classes, which their own functions add.
 */
#include "engine/engine_classes.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/project_settings.h"
#include "engine/render/presentation_classes.h"
#include "engine/ui/ui_classes.h"

namespace engine {

void RegisterEngineClasses(ClassRegistry& registry) {
    RegisterPresentationClasses(registry);
    registry.AddComponent<BoxCollider>("BoxCollider");
    registry.AddComponent<SphereCollider>("SphereCollider");
    registry.AddComponent<AudioSource>("AudioSource");
    registry.AddAsset<AudioClip>("AudioClip");
    registry.AddAsset<ProjectSettings>("ProjectSettings");
    RegisterUiClasses(registry);
}

}  // namespace engine
