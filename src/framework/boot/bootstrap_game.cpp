#include "framework/boot/bootstrap_game.h"

#include <chrono>
#include <stdexcept>
#include <string>

#include "engine/content/content_library.h"
#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "framework/services/game_states_provider.h"
#include "framework/services/resource_provider.h"
#include "framework/services/scene_loader.h"

namespace kelvo {
namespace {

Game::LevelCountReader& Reader() {
    static Game::LevelCountReader reader;
    return reader;
}

}  // namespace

void Game::SetLevelCountReader(LevelCountReader reader) {
    Reader() = std::move(reader);
}

int Game::LevelSceneNumber(int levelCount) {
    const int n = levelCount % 2;
    return n == 0 ? 2 : n;
}

void Game::LoadCurrentLevel() {
    if (!Reader())
        throw std::logic_error("LoadCurrentLevel: no progress store to read the level count from");
    const int levelCount = Reader()(*_dependencyContainer);
    _gameStateMachine->Enter<LoadSceneState, std::string>(LevelSceneName(levelCount));
}

BootstrapGame::~BootstrapGame() {
    // Only the owner of the root clears it, when the engine itself goes (the end of the
    // process, or of a test); a pointer to a dead root would be worse than none.
    if (_container && _game == _container->Single<IGame>())
        _game = nullptr;
}

void BootstrapGame::Awake() {
    if (_game) {
        engine::GameObject::Destroy(GetGameObject());
        return;
    }
    // Without a root nothing boots: the start ends here.
    try {
        BuildRoot();
    } catch (const std::exception& e) {
        engine::Engine::Current().StopWithError(engine::PlaceInContent(*this) +
                                                ": the game root cannot be built: " + e.what());
    }
}

void BootstrapGame::BuildRoot() {
    auto container = std::make_unique<DependencyContainer>();
    IDependencyContainer& c = *container;
    c.RegisterSingle<IDependencyContainer>(container.get());
    c.RegisterSingle<ICoroutineRunner>(this);
    c.RegisterSingle<IResourceProvider, ResourceProvider>();
    c.RegisterSingle<ISceneLoader, SceneLoader>();
    c.RegisterSingle<ILoadingScreen>(_loadingScreen.Get());
    c.RegisterSingle<IGameStatesProvider, ResourcesGameStatesProvider>();

    IGameStatesProvider* provider = c.Single<IGameStatesProvider>();
    // The states load from local files and are ready at once; a provider that ever needs more
    // gets a bounded wait, never a hang.
    engine::Task loaded = provider->LoadStates();
    if (!loaded.IsDone() && !loaded.Wait(std::chrono::seconds(10)))
        throw std::runtime_error("the game states did not load within 10 s");
    if (loaded.IsFailed())
        throw std::runtime_error("loading the game states failed: " + loaded.Error());
    auto machine = std::make_shared<GameStateMachine>(&c, provider->GameStates());
    c.RegisterSingle<IGameStateMachine>(machine);
    c.RegisterSingle<IGame>(std::make_shared<kelvo::Game>(&c, machine.get()));

    _container = std::move(container);
    _game = _container->Single<IGame>();
    engine::GameObject::KeepAcrossSceneLoads(GetGameObject());
    // The container holds the cover for the whole process, wherever the scene put it.
    if (LoadingScreen* cover = _loadingScreen.Get())
        engine::GameObject::KeepAcrossSceneLoads(cover->GetGameObject());
}

void Boot::Awake() {
    StartCoroutine(WaitForRoot());
}

engine::Routine Boot::WaitForRoot() {
    while (!BootstrapGame::Game())
        co_await engine::NextFrame{};
    IGameStateMachine* machine =
        BootstrapGame::Game()->DependencyContainer()->Single<IGameStateMachine>();
    try {
        if (!machine)
            throw std::logic_error("the game root has no state machine");
        machine->Enter<BootState, BootInstructionList>(Instructions);
    } catch (const std::exception& e) {
        engine::Engine::Current().StopWithError(engine::PlaceInContent(*this) +
                                                ": the boot cannot start: " + e.what());
    }
}

}  // namespace kelvo
