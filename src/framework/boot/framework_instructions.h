#pragma once

#include <string>
#include <vector>

#include "engine/content/fields.h"
#include "engine/scene/ref.h"
#include "framework/boot/boot_instruction.h"
#include "framework/injection/mono_dependency_injector.h"
#include "framework/state_machine/game_state.h"

namespace kelvo {

class IGameStateMachine;

// The framework's general steps of a boot list. Each is complete when Execute returns.

// Enters the state asset chosen in the scene, as it is.
class BI_EnterGameStateSimple : public BootInstruction {
public:
    AGameStateSimple* GameState = nullptr;

    engine::Task Execute(IGame* game) override;

    static void DeclareFields(auto& f) {
        f.Add("GameState", &BI_EnterGameStateSimple::GameState, engine::Required);
    }
};

// Injects each injector, in order; each then injects its own list of components.
class BI_InjectDependencies : public BootInstruction {
public:
    std::vector<engine::Ref<MonoDependencyInjector>> Injectors;

    engine::Task Execute(IGame* game) override;

    static void DeclareFields(auto& f) { f.Add("Injectors", &BI_InjectDependencies::Injectors); }
};

// Starts loading a scene next to the loaded ones; does not wait for it.
class BI_LoadAdditiveScene : public BootInstruction {
public:
    engine::ContentSceneName SceneName;

    engine::Task Execute(IGame* game) override;

    static void DeclareFields(auto& f) {
        f.Add("SceneName", &BI_LoadAdditiveScene::SceneName, engine::Required);
    }
};

// Loads a scene behind the loading screen, through LoadSceneState.
class BI_LoadScene : public BootInstruction {
public:
    engine::ContentSceneName SceneName;

    engine::Task Execute(IGame* game) override;

    static void DeclareFields(auto& f) {
        f.Add("SceneName", &BI_LoadScene::SceneName, engine::Required);
    }

private:
    IGameStateMachine* _gameStateMachine = nullptr;
};

// Loads the level scene of the saved city.
class BI_LoadSceneFromProgress : public BootInstruction {
public:
    engine::Task Execute(IGame* game) override;

    static void DeclareFields(auto&) {}
};

class BI_RegisterMonoFactory : public BootInstruction {
public:
    engine::Task Execute(IGame* game) override;

    static void DeclareFields(auto&) {}
};

}  // namespace kelvo
