/*
 * Walks a list of boot steps with a loop that pauses at a pending task and picks up again from its
 * continuation. One shared Walk holds the list, the position and the completion source behind the
 * returned task. Continue runs steps until one is pending; After then either fails the walk or
 * calls Continue again.
 */
#include "framework/boot/boot_instruction.h"

#include <memory>
#include <string>

#include "engine/content/content_library.h"
#include "engine/core/guarded.h"

namespace kelvo {
namespace {

struct Walk : std::enable_shared_from_this<Walk> {
    std::vector<engine::Ref<BootInstruction>> instructions;
    IGame* game = nullptr;
    std::size_t next = 0;
    engine::TaskCompletionSource done;

    void Continue() {
        while (next < instructions.size()) {
            // Advanced before the step runs, so a resumed walk starts at the following one. The
            // index is zero-based: a missing third entry is reported as 2.
            const std::size_t index = next++;
            BootInstruction* instruction = instructions[index].Get();
            if (!instruction) {
                done.SetFailed("boot instruction " + std::to_string(index) +
                               " of the list is missing");
                return;
            }
            // Named now: a pending step's object may be gone by the time it fails.
            failing = engine::DescribeComponent(*instruction);
            engine::Task task = engine::Task::Completed();
            if (!engine::GuardedCall([&] { task = instruction->Execute(game); },
                                     [&](const std::string& error) { Fail(error); }))
                return;
            if (!task.IsDone()) {
                // The captured pointer keeps the walk alive once RunInstructions has returned.
                task.ContinueOnMainThread(
                    [self = shared_from_this()](const engine::Task& t) { self->After(t); });
                return;
            }
            if (task.IsFailed()) {
                Fail(task.Error());
                return;
            }
        }
        // An empty list gets here directly and succeeds.
        done.SetCompleted();
    }

    void After(const engine::Task& task) {
        if (task.IsFailed()) {
            Fail(task.Error());
            return;
        }
        Continue();
    }

    void Fail(const std::string& error) { done.SetFailed(failing + ": " + error); }

    // Steps never overlap, so this still names the pending step when After runs.
    std::string failing;
};

}  // namespace

engine::Task RunInstructions(std::vector<engine::Ref<BootInstruction>> instructions, IGame* game) {
    auto walk = std::make_shared<Walk>();
    walk->instructions = std::move(instructions);
    walk->game = game;
    engine::Task result = walk->done.GetTask();
    walk->Continue();
    return result;
}

}  // namespace kelvo
