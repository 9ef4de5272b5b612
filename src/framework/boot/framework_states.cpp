#include "framework/boot/framework_states.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "framework/services/loading_screen.h"
#include "framework/services/scene_loader.h"

namespace kelvo {

void BootState::Construct(IGame* game, ILoadingScreen* loadingScreen) {
    _game = game;
    _loadingScreen = loadingScreen;
}

void BootState::Enter(BootInstructionList instructions) {
    if (!_game)
        throw std::logic_error("BootState needs IGame registered to run its instructions");
    const engine::Task walk = RunInstructions(std::move(instructions), _game);
    auto report = [](const engine::Task& t) {
        if (t.IsFailed())
            engine::Log::Error("boot run stopped: {}", t.Error());
    };
    if (walk.IsDone())
        report(walk);
    else
        walk.ContinueOnMainThread(report);
}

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
    _loadingScreen->Show([this, sceneName = std::move(sceneName)] {
        _sceneLoader->LoadSceneAsync(sceneName, [this] { OnSceneLoadCompleted(); });
    });
}

void LoadSceneState::OnSceneLoadCompleted() {
    OnSceneLoaded.Raise();
    OnSceneLoaded.Clear();
}

}  // namespace kelvo
