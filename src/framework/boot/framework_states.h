#pragma once

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/scene/ref.h"
#include "framework/boot/boot_instruction.h"
#include "framework/boot/game.h"
#include "framework/services/loading_screen.h"
#include "framework/services/scene_loader.h"
#include "framework/state_machine/game_state.h"

namespace kelvo {

using BootInstructionList = std::vector<engine::Ref<BootInstruction>>;

// Runs a scene's boot instructions in order. Instructions that finish at once all run inside
// the switch; after a pending one the walk goes on at a later frame, on the main thread, even if
// the machine has left this state meanwhile. A failing instruction ends the start: the later
// ones never run, and the engine stops with a message naming the scene file, the step and the
// fault (Engine::StopWithError).
class BootState : public AGameStatePayloaded<BootInstructionList> {
public:
    void Construct(IGame* game, ILoadingScreen* loadingScreen);
    KELVO_CONSTRUCT_METHOD(Construct)

    void Enter(BootInstructionList instructions) override;
    // Fades the loading screen out: a cover raised for a scene load stays up until then.
    void Exit() override;

    static void DeclareFields(auto&) {}

private:
    IGame* _game = nullptr;
    ILoadingScreen* _loadingScreen = nullptr;
};

// Loads a scene behind the loading screen. The loaded scene's own boot state takes the cover
// down again.
class LoadSceneState : public AGameStatePayloaded<std::string> {
public:
    // Raised once per load; its subscribers are dropped after each raise.
    engine::Event<> OnSceneLoaded;

    void Construct(ISceneLoader* sceneLoader, ILoadingScreen* loadingScreen);
    KELVO_CONSTRUCT_METHOD(Construct)

    void Enter(std::string sceneName) override;
    void Exit() override {}

    static void DeclareFields(auto&) {}

private:
    void OnSceneLoadCompleted();

    ISceneLoader* _sceneLoader = nullptr;
    ILoadingScreen* _loadingScreen = nullptr;
};

}  // namespace kelvo
