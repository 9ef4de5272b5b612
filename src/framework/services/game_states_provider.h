#pragma once

#include <vector>

#include "engine/task/task.h"
#include "framework/container/reflection.h"
#include "framework/container/service.h"
#include "framework/services/resource_provider.h"
#include "framework/state_machine/game_state.h"

namespace kelvo {

// Where the state machine's states come from.
class IGameStatesProvider {
public:
    virtual ~IGameStatesProvider() = default;
    virtual const std::vector<AGameState*>& GameStates() const = 0;
    // Completes when GameStates is ready.
    virtual engine::Task LoadStates() = 0;
};

// Every state asset under one folder of the resources.
class ResourcesGameStatesProvider : public IGameStatesProvider, public IService {
public:
    static constexpr const char* GameStatesPath = "ScriptableObjects/GameStates";

    explicit ResourcesGameStatesProvider(IResourceProvider* resourceProvider)
        : _resourceProvider(RequireDependency(resourceProvider, "ResourcesGameStatesProvider",
                                              "IResourceProvider")) {}
    using Constructors = kelvo::Constructors<Ctor<IResourceProvider>>;

    const std::vector<AGameState*>& GameStates() const override { return _gameStates; }
    // Loading is synchronous, so the task is complete on return.
    engine::Task LoadStates() override {
        _gameStates = _resourceProvider->LoadList<AGameState>(GameStatesPath);
        return engine::Task::Completed();
    }
    void Remove() override {}

private:
    IResourceProvider* _resourceProvider;
    std::vector<AGameState*> _gameStates;
};

}  // namespace kelvo
