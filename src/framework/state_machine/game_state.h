#pragma once

#include "engine/content/asset.h"
#include "framework/container/reflection.h"

namespace kelvo {

class IGameStateMachine;

// A state of the game: a data asset of its own class, one per class, shared for the whole
// process. What its construct method or Enter store stays in its fields between entries. A
// state declares its construct method with KELVO_CONSTRUCT_METHOD.
class AGameState : public engine::Asset, public IInjectable {
public:
    void SetStateMachine(IGameStateMachine* machine) { _stateMachine = machine; }
    virtual void Exit() = 0;

protected:
    IGameStateMachine* _stateMachine = nullptr;
};

// Entered without data.
class AGameStateSimple : public AGameState {
public:
    virtual void Enter() = 0;
};

// Entered with one value of the type its class fixes.
template <typename TPayload>
class AGameStatePayloaded : public AGameState {
public:
    virtual void Enter(TPayload payload) = 0;
};

// Does nothing; a place to rest.
class EmptyState : public AGameStateSimple {
public:
    void Enter() override {}
    void Exit() override {}
};

}  // namespace kelvo
