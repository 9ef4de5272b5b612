#include "framework/framework_classes.h"

#include "engine/content/class_registry.h"
#include "framework/boot/boot_instruction.h"
#include "framework/state_machine/game_state.h"

namespace kelvo {

void RegisterFrameworkClasses(engine::ClassRegistry& registry) {
    registry.AddComponent<BootInstructionBundle>("BootInstructionBundle");
    registry.AddComponent<BI_Delay>("BI_Delay");
    registry.AddAsset<EmptyState>("EmptyState");
}

}  // namespace kelvo
