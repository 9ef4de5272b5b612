#include "framework/framework_classes.h"

#include "engine/content/class_registry.h"
#include "framework/boot/bi_register_audio_player.h"
#include "framework/boot/bi_register_object_pool_service.h"
#include "framework/boot/boot_instruction.h"
#include "framework/injection/mono_dependency_injector.h"
#include "framework/services/audio_data.h"
#include "framework/services/audio_instance.h"
#include "framework/services/coroutine_runner.h"
#include "framework/services/loading_screen.h"
#include "framework/services/object_pool.h"
#include "framework/services/object_pool_service.h"
#include "framework/state_machine/game_state.h"

namespace kelvo {

void RegisterFrameworkClasses(engine::ClassRegistry& registry) {
    registry.AddComponent<BootInstructionBundle>("BootInstructionBundle");
    registry.AddComponent<BI_Delay>("BI_Delay");
    registry.AddComponent<CoroutineRunner>("CoroutineRunner");
    registry.AddComponent<MonoDependencyInjector>("MonoDependencyInjector");
    registry.AddComponent<LoadingScreen>("LoadingScreen");
    registry.AddAsset<EmptyState>("EmptyState");
    registry.AddAsset<SimpleAudioData>("SimpleAudioData");
    registry.AddComponent<AudioInstance>("AudioInstance");
    registry.AddComponent<BI_RegisterAudioPlayer>("BI_RegisterAudioPlayer");
    registry.AddComponent<PooledObject>("PooledObject");
    registry.AddAsset<ObjectPoolData>("ObjectPoolData");
    registry.AddComponent<BI_RegisterObjectPoolService>("BI_RegisterObjectPoolService");
}

}  // namespace kelvo
