/*
 * Fills the caller's class registry with the framework's components and assets, pairing each C++
 * type with the string that content files use for it. Component types go through AddComponent and
 * asset types through AddAsset, so a new class has to be added by the call that matches its base.
 * No state is kept here: the one result is what the registry holds afterwards.
 */
#include "framework/framework_classes.h"

#include "engine/content/class_registry.h"
#include "framework/boot/bi_register_audio_player.h"
#include "framework/boot/bi_register_object_pool_service.h"
#include "framework/boot/boot_instruction.h"
#include "framework/boot/bootstrap_game.h"
#include "framework/boot/framework_instructions.h"
#include "framework/components/creo_cursor.h"
#include "framework/components/layer_trigger.h"
#include "framework/components/look_at.h"
#include "framework/components/switch_button.h"
#include "framework/injection/mono_dependency_injector.h"
#include "framework/services/audio_data.h"
#include "framework/services/audio_instance.h"
#include "framework/services/coroutine_runner.h"
#include "framework/services/joystick.h"
#include "framework/services/loading_screen.h"
#include "framework/services/object_pool.h"
#include "framework/services/object_pool_service.h"
#include "framework/services/touch_input_service.h"
#include "framework/services/world_ui.h"
#include "framework/services/world_ui_service.h"
#include "framework/boot/framework_states.h"
#include "framework/state_machine/game_state.h"

namespace kelvo {

void RegisterFrameworkClasses(engine::ClassRegistry& registry) {
    // The string is a literal, independent of the C++ identifier: renaming a class leaves it as it
    // was, while editing the string breaks content that still uses the old name.
    registry.AddComponent<BootInstructionBundle>("BootInstructionBundle");
    registry.AddComponent<BI_Delay>("BI_Delay");
    // Its base ObjectCoroutineRunner, though a component too, gets no entry of its own here.
    registry.AddComponent<CoroutineRunner>("CoroutineRunner");
    registry.AddComponent<MonoDependencyInjector>("MonoDependencyInjector");
    registry.AddComponent<LoadingScreen>("LoadingScreen");
    registry.AddComponent<TouchInputService>("TouchInputService");
    registry.AddComponent<Joystick>("Joystick");
    registry.AddComponent<WorldUI>("WorldUI");
    registry.AddComponent<ScreenIndicator>("ScreenIndicator");
    registry.AddComponent<WorldUISpawner>("WorldUISpawner");
    registry.AddAsset<EmptyState>("EmptyState");
    registry.AddAsset<BootState>("BootState");
    registry.AddAsset<LoadSceneState>("LoadSceneState");
    registry.AddComponent<BootstrapGame>("BootstrapGame");
    registry.AddComponent<Boot>("Boot");
    registry.AddComponent<BI_EnterGameStateSimple>("BI_EnterGameStateSimple");
    registry.AddComponent<BI_InjectDependencies>("BI_InjectDependencies");
    registry.AddComponent<BI_LoadAdditiveScene>("BI_LoadAdditiveScene");
    registry.AddComponent<BI_LoadScene>("BI_LoadScene");
    registry.AddComponent<BI_LoadSceneFromProgress>("BI_LoadSceneFromProgress");
    registry.AddComponent<BI_RegisterMonoFactory>("BI_RegisterMonoFactory");
    registry.AddComponent<SwitchButton>("SwitchButton");
    registry.AddComponent<ColorSwitchButton>("ColorSwitchButton");
    registry.AddComponent<LayerTrigger>("LayerTrigger");
    registry.AddComponent<LookAt>("LookAt");
    registry.AddComponent<CreoCursor>("CreoCursor");
    // The concrete form of AAudioData, which has a pure virtual ApplyTo and so cannot be
    // instantiated itself. AudioPlayer loads its descriptions through that base.
    registry.AddAsset<SimpleAudioData>("SimpleAudioData");
    // AudioPlayer loads its source template as a PooledObject and then casts to this type; a
    // pooled object of another type makes Play return an empty reference.
    registry.AddComponent<AudioInstance>("AudioInstance");
    registry.AddComponent<BI_RegisterAudioPlayer>("BI_RegisterAudioPlayer");
    registry.AddComponent<PooledObject>("PooledObject");
    registry.AddAsset<ObjectPoolData>("ObjectPoolData");
    registry.AddComponent<BI_RegisterObjectPoolService>("BI_RegisterObjectPoolService");
}

}  // namespace kelvo
