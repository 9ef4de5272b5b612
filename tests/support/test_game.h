#pragma once

#include "framework/boot/game.h"

namespace siren::testing {

// A game root with nothing but its container, for instructions that only register services.
class TestGame : public kelvo::IGame {
public:
    explicit TestGame(kelvo::IDependencyContainer* container) : _container(container) {}
    kelvo::IDependencyContainer* DependencyContainer() const override { return _container; }
    kelvo::IGameStateMachine* GameStateMachine() const override { return nullptr; }
    void LoadCurrentLevel() override {}

private:
    kelvo::IDependencyContainer* _container;
};

}  // namespace siren::testing
