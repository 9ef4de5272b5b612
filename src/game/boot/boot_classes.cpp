/*
 * Puts this game's own boot instructions and scene components into the class registry. Each call
 * pairs a C++ type with a string that repeats its name; nothing ties the two together, so renaming
 * a class leaves its key as it was until the string is changed too. Instructions of the framework,
 * such as BI_LoadSceneFromProgress, are not added here.
 */
#include "game/boot/boot_classes.h"

#include "engine/content/class_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "framework/services/touch_input_service.h"
#include "game/city/camera_controller.h"
#include "game/city/level.h"
#include "game/city/move_by_waypoints.h"
#include "engine/scene/game_object.h"
#include "game/ui/hud/hud_service.h"
#include "game/ui/hud/resources_canvas_service.h"
#include "game/ui/money/money_earn_animation.h"
#include "game/boot/city_presentation.h"
#include "game/boot/game_instructions.h"

namespace game {

void RegisterBootClasses(engine::ClassRegistry& registry) {
    registry.AddComponent<BI_SetupProject>("BI_SetupProject");
    registry.AddComponent<BI_RegisterProjectServices>("BI_RegisterProjectServices");
    registry.AddComponent<BI_RegisterSceneServices>("BI_RegisterSceneServices");
    registry.AddComponent<BI_InitializeLevel>("BI_InitializeLevel");
    registry.AddComponent<LoadingScreenCity>("LoadingScreenCity");
    registry.AddComponent<MuteButton>("MuteButton");
    registry.AddComponent<LightBar>("LightBar");
    registry.AddComponent<FirstStepsHint>("FirstStepsHint");
}

}  // namespace game
