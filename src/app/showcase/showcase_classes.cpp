/*
 * Adds the showcase components to a class registry, each under a name equal to that of its C++
 * class.
 */
#include "app/showcase/showcase_classes.h"

#include "app/showcase/showcase_components.h"
#include "engine/content/class_registry.h"

namespace app {

void RegisterShowcaseClasses(engine::ClassRegistry& registry) {
    registry.AddComponent<ShowcaseButton>("ShowcaseButton");
    registry.AddComponent<ShowcasePopupLoop>("ShowcasePopupLoop");
    registry.AddComponent<ShowcaseTapTarget>("ShowcaseTapTarget");
}

}  // namespace app
