/*
 * Two states that share the loading screen: LoadSceneState shows it and loads a scene behind it,
 * and BootState hides it on leaving. Their services come through Construct, which must run before
 * Enter, or Enter throws.
 */
#include "framework/boot/framework_states.h"

#include <stdexcept>

#include "engine/content/content_library.h"
#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "framework/services/loading_screen.h"
#include "framework/services/scene_loader.h"

namespace kelvo {

void BootState::Construct(IGame* game, ILoadingScreen* loadingScreen) {
    _game = game;
    _loadingScreen = loadingScreen;
}

namespace {

// The scene file a boot list lies in, from its first step still there.
std::string FileOf(const BootInstructionList& instructions) {
    for (const auto& instruction : instructions) {
        if (const BootInstruction* i = instruction.Get())
            return engine::ContentLibrary::SceneFile(i->GetGameObject().GetScene().Name());
    }
    return "a boot list";
}

}  // namespace

void BootState::Enter(BootInstructionList instructions) {
    if (!_game)
        throw std::logic_error("BootState needs IGame registered to run its instructions");
    // Taken before the walk: the next line moves the list away, and a step may unload the scene
    // that names the file.
    const std::string file = FileOf(instructions);
    const engine::Task walk = RunInstructions(std::move(instructions), _game);
    // The game cannot go on from half a boot: the start ends, naming the step and its fault.
    auto report = [file](const engine::Task& t) {
        if (t.IsFailed())
            engine::Engine::Current().StopWithError(file + ": the boot stopped at " + t.Error());
    };
    if (walk.IsDone())
        report(walk);
    else
        walk.ContinueOnMainThread(report);
}

// The screen is optional here, unlike in LoadSceneState.
void BootState::Exit() {
    if (_loadingScreen)
        _loadingScreen->Hide(nullptr);
}

void LoadSceneState::Construct(ISceneLoader* sceneLoader, ILoadingScreen* loadingScreen) {
    _sceneLoader = sceneLoader;
    _loadingScreen = loadingScreen;
}

void LoadSceneState::Enter(std::string sceneName) {
    if (!_sceneLoader || !_loadingScreen)
        throw std::logic_error("LoadSceneState needs ISceneLoader and ILoadingScreen registered");
    // Loading starts from the screen's callback, possibly after Enter has returned, so the lambda
    // owns the name. It also captures this state, which must outlive the load.
    _loadingScreen->Show([this, sceneName = std::move(sceneName)] {
        _sceneLoader->LoadSceneAsync(sceneName, [this] { OnSceneLoadCompleted(); });
    });
}

void LoadSceneState::OnSceneLoadCompleted() {
    // Clearing first would leave nobody to hear of this load.
    OnSceneLoaded.Raise();
    OnSceneLoaded.Clear();
}

}  // namespace kelvo
