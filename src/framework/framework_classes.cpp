#include "framework/framework_classes.h"

#include "engine/content/class_registry.h"
#include "framework/boot/boot_instruction.h"
#include "framework/injection/mono_dependency_injector.h"
#include "framework/services/coroutine_runner.h"
#include "framework/services/joystick.h"
#include "framework/services/loading_screen.h"
#include "framework/services/touch_input_service.h"
#include "framework/services/world_ui.h"
#include "framework/services/world_ui_service.h"
#include "framework/state_machine/game_state.h"

namespace kelvo {

void RegisterFrameworkClasses(engine::ClassRegistry& registry) {
    registry.AddComponent<BootInstructionBundle>("BootInstructionBundle");
    registry.AddComponent<BI_Delay>("BI_Delay");
    registry.AddComponent<CoroutineRunner>("CoroutineRunner");
    registry.AddComponent<MonoDependencyInjector>("MonoDependencyInjector");
    registry.AddComponent<LoadingScreen>("LoadingScreen");
    registry.AddComponent<TouchInputService>("TouchInputService");
    registry.AddComponent<Joystick>("Joystick");
    registry.AddComponent<WorldUI>("WorldUI");
    registry.AddComponent<ScreenIndicator>("ScreenIndicator");
    registry.AddComponent<WorldUISpawner>("WorldUISpawner");
    registry.AddAsset<EmptyState>("EmptyState");
}

}  // namespace kelvo
