/*
 * Fills the given registry by passing it to the presentation and UI registrars in turn.
 */
#include "engine/engine_classes.h"

#include "engine/render/presentation_classes.h"
#include "engine/ui/ui_classes.h"

namespace engine {

void RegisterEngineClasses(ClassRegistry& registry) {
    RegisterPresentationClasses(registry);
    RegisterUiClasses(registry);
}

}  // namespace engine
