#pragma once

namespace kelvo {

class IDependencyContainer;
class IGameStateMachine;

// The game root: the one container, the one state machine, and choosing the level scene.
class IGame {
public:
    virtual ~IGame() = default;
    virtual IDependencyContainer* DependencyContainer() const = 0;
    virtual IGameStateMachine* GameStateMachine() const = 0;
    virtual void LoadCurrentLevel() = 0;
};

}  // namespace kelvo
