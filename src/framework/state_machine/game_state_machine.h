#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/event.h"
#include "framework/container/dependency_container.h"
#include "framework/state_machine/game_state.h"

namespace kelvo {

// Switching between the game's states. Each switch: the log line "<Class> switched"; Exit of the
// current state; the target becomes current; its construct method runs with fresh services; its
// Enter; then OnStateSwitched. A state whose Enter switches again therefore notifies inner first.
class IGameStateMachine {
public:
    virtual ~IGameStateMachine() = default;

    // Fails, changing nothing, when TState has no asset or is not a simple state.
    template <typename TState>
    void Enter() {
        auto* simple = dynamic_cast<AGameStateSimple*>(&Lookup(typeid(TState)));
        if (!simple)
            throw std::logic_error(Describe(typeid(TState)) + " is not a simple state");
        Switch(*simple, [simple] { simple->Enter(); });
    }

    // Fails, changing nothing, when TState has no asset or takes another payload.
    template <typename TState, typename TPayload>
    void Enter(TPayload payload) {
        auto* state = dynamic_cast<AGameStatePayloaded<TPayload>*>(&Lookup(typeid(TState)));
        if (!state) {
            throw std::logic_error(Describe(typeid(TState)) + " does not take this payload");
        }
        Switch(*state, [state, payload = std::move(payload)]() mutable {
            state->Enter(std::move(payload));
        });
    }

    // Enters this state object itself, with no lookup.
    virtual void Enter(AGameStateSimple& state) = 0;

    template <typename TState>
    TState& GetState() {
        return static_cast<TState&>(Lookup(typeid(TState)));
    }

    virtual AGameState* CurrentState() const = 0;

    // Raised after every switch with the state entered.
    engine::Event<AGameState&> OnStateSwitched;

protected:
    virtual AGameState& Lookup(const std::type_info& type) = 0;
    virtual void Switch(AGameState& target, const std::function<void()>& enter) = 0;
    static std::string Describe(const std::type_info& type);
};

class GameStateMachine : public IGameStateMachine, public IService {
public:
    // Throws when two assets are of one class, naming both files.
    GameStateMachine(IDependencyContainer* container, const std::vector<AGameState*>& states);

    using IGameStateMachine::Enter;
    void Enter(AGameStateSimple& state) override;
    AGameState* CurrentState() const override { return _currentState; }
    void Remove() override {}

    // The class name states are known by in the log: "BootState".
    static std::string StateName(const AGameState& state);

protected:
    AGameState& Lookup(const std::type_info& type) override;
    void Switch(AGameState& target, const std::function<void()>& enter) override;

private:
    IDependencyContainer* _dependencyContainer;
    std::map<std::type_index, AGameState*> _states;
    AGameState* _currentState = nullptr;
};

}  // namespace kelvo
