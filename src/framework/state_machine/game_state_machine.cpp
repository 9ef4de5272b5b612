/*
 * Holds the game's states by class and moves from one to the next. The constructor indexes the
 * loaded state assets for Lookup(), and changes of state run through Switch(), which exits the old
 * state, injects the new one, enters it and then tells listeners.
 */
#include "framework/state_machine/game_state_machine.h"

#include "engine/core/log.h"
#include "engine/core/type_name.h"

namespace kelvo {
namespace {

// "kelvo::BootState" -> "BootState"
std::string PlainName(const std::type_info& type) {
    const std::string name = engine::TypeName(type);
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

}  // namespace

std::string IGameStateMachine::Describe(const std::type_info& type) {
    return PlainName(type);
}

std::string GameStateMachine::StateName(const AGameState& state) {
    return PlainName(typeid(state));
}

GameStateMachine::GameStateMachine(IDependencyContainer* container,
                                   const std::vector<AGameState*>& states)
    : _dependencyContainer(RequireDependency(container, "GameStateMachine", "IDependencyContainer")) {
    for (AGameState* state : states) {
        if (!state)
            continue;
        // Keyed by the object's actual class, not the pointer's. The first entry stays on a clash,
        // so the error can name both assets; the same asset listed twice is refused too.
        auto [it, added] = _states.emplace(typeid(*state), state);
        if (!added) {
            throw std::runtime_error("two game state assets of the class " + StateName(*state) +
                                     ": " + it->second->Path() + " and " + state->Path());
        }
    }
    // Only once the set is sound, so a refused build leaves no state pointing at it.
    for (auto& [type, state] : _states)
        state->SetStateMachine(this);
}

AGameState& GameStateMachine::Lookup(const std::type_info& type) {
    auto it = _states.find(type);
    if (it == _states.end()) {
        throw std::logic_error("there is no game state asset of the class " + PlainName(type));
    }
    return *it->second;
}

void GameStateMachine::Enter(AGameStateSimple& state) {
    // A state chosen in a scene need not be one of the loaded set; it still switches through us.
    state.SetStateMachine(this);
    Switch(state, [&state] { state.Enter(); });
}

// Entering the current state again exits it first. The enter step comes as a callback, so this
// code need not know whether a state takes a payload.
void GameStateMachine::Switch(AGameState& target, const std::function<void()>& enter) {
    engine::Log::Info("{0} switched", StateName(target));
    if (_currentState)
        _currentState->Exit();
    // Set before entering, so a state that switches onward from its own Enter() is the one exited.
    // The inner switch then raises its event before the outer one.
    _currentState = &target;
    if (_dependencyContainer)
        _dependencyContainer->Inject(target);
    enter();
    OnStateSwitched.Raise(target);
}

}  // namespace kelvo
