#pragma once

#include <vector>

#include "engine/content/fields.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/task/task.h"
#include "framework/container/reflection.h"

namespace kelvo {

class IGame;

// One step of a scene's start-up, as a component of the scene. Its task is complete when
// Execute returns if the step finished inside the call, and completes later when it waits.
class BootInstruction : public engine::Component, public IInjectable {
public:
    virtual engine::Task Execute(IGame* game) = 0;
};

// Runs the instructions in order, all with `game`, each one's task done before the next
// starts. Instructions whose tasks are complete at once run within this call; after a pending
// task the walk resumes on the main thread. The result completes with the last instruction, or
// fails with the first error (thrown or reported by a task); later instructions then never run.
engine::Task RunInstructions(std::vector<engine::Ref<BootInstruction>> instructions, IGame* game);

// Instructions grouped into one step of a list.
class BootInstructionBundle : public BootInstruction {
public:
    std::vector<engine::Ref<BootInstruction>> BootInstructions;

    engine::Task Execute(IGame* game) override { return RunInstructions(BootInstructions, game); }

    static void DeclareFields(auto& f) {
        f.Add("BootInstructions", &BootInstructionBundle::BootInstructions);
    }
};

// Waits; completed by a timer thread, so the walk goes on at a later frame.
class BI_Delay : public BootInstruction {
public:
    BI_Delay() = default;
    explicit BI_Delay(int milliseconds) : _delayInMilliseconds(milliseconds) {}

    engine::Task Execute(IGame*) override { return engine::Task::Delay(_delayInMilliseconds); }

    static void DeclareFields(auto& f) {
        f.Add("_delayInMilliseconds", &BI_Delay::_delayInMilliseconds, engine::NonNegative);
    }

private:
    int _delayInMilliseconds = 0;
};

}  // namespace kelvo
