#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/content/fields.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "framework/boot/framework_states.h"
#include "framework/boot/game.h"
#include "framework/container/dependency_container.h"
#include "framework/services/coroutine_runner.h"
#include "framework/services/loading_screen.h"
#include "framework/state_machine/game_state_machine.h"

namespace kelvo {

class Game : public IGame, public IService {
public:
    Game(IDependencyContainer* dependencyContainer, IGameStateMachine* gameStateMachine)
        : _dependencyContainer(
              RequireDependency(dependencyContainer, "Game", "IDependencyContainer")),
          _gameStateMachine(RequireDependency(gameStateMachine, "Game", "IGameStateMachine")) {}

    IDependencyContainer* DependencyContainer() const override { return _dependencyContainer; }
    IGameStateMachine* GameStateMachine() const override { return _gameStateMachine; }
    // "Level1" for an odd saved level count, "Level2" for an even one, through LoadSceneState.
    void LoadCurrentLevel() override;
    void Remove() override {}

    // The saved level count. The progress store lives in the game layer, which installs this
    // reader at start-up; it throws when the store is not registered.
    using LevelCountReader = std::function<int(const IDependencyContainer&)>;
    static void SetLevelCountReader(LevelCountReader reader);
    // The scene for a level count: the two level scenes take turns.
    static int LevelSceneNumber(int levelCount);
    // Its name: "Level1" or "Level2".
    static std::string LevelSceneName(int levelCount) {
        return "Level" + std::to_string(LevelSceneNumber(levelCount));
    }

private:
    IDependencyContainer* _dependencyContainer;
    IGameStateMachine* _gameStateMachine;
};

// The first scene's entry: builds the game root once per process and runs the process-wide
// routines on its own object, which outlives every scene load. A second copy, from loading the
// first scene again, removes itself and leaves the root as it is.
class BootstrapGame : public ObjectCoroutineRunner, public IService {
public:
    BootstrapGame() = default;
    explicit BootstrapGame(engine::Ref<LoadingScreen> loadingScreen)
        : _loadingScreen(loadingScreen) {}
    ~BootstrapGame() override;

    // The root, or null before it is built.
    static IGame* Game() { return _game; }

    void Remove() override {}

    static void DeclareFields(auto& f) {
        f.Add("_loadingScreen", &BootstrapGame::_loadingScreen, engine::Required);
    }

protected:
    void Awake() override;

private:
    void BuildRoot();

    static inline IGame* _game = nullptr;

    engine::Ref<LoadingScreen> _loadingScreen;
    // Owned here: the root lives as long as this object, which is kept across scene loads.
    std::unique_ptr<DependencyContainer> _container;
};

// Waits for the game root, then enters BootState with this scene's instructions.
class Boot : public engine::Component {
public:
    BootInstructionList Instructions;

    static void DeclareFields(auto& f) { f.Add("Instructions", &Boot::Instructions); }

protected:
    void Awake() override;

private:
    engine::Routine WaitForRoot();
};

}  // namespace kelvo
