/*
 * Boot list steps that act on the game root they are handed. Services are looked up when a step
 * runs, so it sees only what was registered before it; a missing state, loader or machine is
 * thrown, not returned as a failed task.
 */
#include "framework/boot/framework_instructions.h"

#include <stdexcept>

#include "framework/boot/game.h"
#include "framework/container/dependency_container.h"
#include "framework/injection/mono_factory.h"
#include "framework/services/scene_loader.h"
#include "framework/boot/framework_states.h"
#include "framework/state_machine/game_state_machine.h"

namespace kelvo {

engine::Task BI_EnterGameStateSimple::Execute(IGame* game) {
    if (!GameState)
        throw std::logic_error("BI_EnterGameStateSimple on '" + Name() + "' has no GameState");
    game->GameStateMachine()->Enter(*GameState);
    return engine::Task::Completed();
}

engine::Task BI_InjectDependencies::Execute(IGame* game) {
    IDependencyContainer* container = game->DependencyContainer();
    // Lookups happen now: a construct parameter whose service is not registered yet arrives as
    // null, so registering steps belong earlier in the list.
    for (const auto& injector : Injectors)
        container->Inject(*injector);
    return engine::Task::Completed();
}

engine::Task BI_LoadAdditiveScene::Execute(IGame* game) {
    auto* loader = game->DependencyContainer()->Single<ISceneLoader>();
    if (!loader)
        throw std::logic_error("BI_LoadAdditiveScene: ISceneLoader is not registered");
    loader->LoadAdditiveSceneAsync(SceneName, nullptr);
    return engine::Task::Completed();
}

engine::Task BI_LoadScene::Execute(IGame* game) {
    _gameStateMachine = game->DependencyContainer()->Single<IGameStateMachine>();
    if (!_gameStateMachine)
        throw std::logic_error("BI_LoadScene: IGameStateMachine is not registered");
    // The completed task means only that the state was entered; steps after this one still run.
    _gameStateMachine->Enter<LoadSceneState, std::string>(SceneName);
    return engine::Task::Completed();
}

engine::Task BI_LoadSceneFromProgress::Execute(IGame* game) {
    game->LoadCurrentLevel();
    return engine::Task::Completed();
}

engine::Task BI_RegisterMonoFactory::Execute(IGame* game) {
    // The first registration wins, so running this step again keeps the factory already there.
    game->DependencyContainer()->RegisterSingle<IMonoFactory, MonoFactory>();
    return engine::Task::Completed();
}

}  // namespace kelvo
