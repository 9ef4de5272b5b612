/*
 * Runs lists of boot instructions through RunInstructions and checks their order, when the
 * returned Task completes and what error it carries. Steps append their names to a shared log, so
 * the log shows both which steps ran and in what order. Lists with a pending step need frames to
 * go on, which RunUntilDone supplies while real time passes.
 */
#include "framework/boot/boot_instruction.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/test_world.h"

namespace kelvo {
namespace {

using engine::Ref;
using engine::Task;
using ::testing::ElementsAre;

// Records its name when executed; its task is whatever `result` makes.
class Step : public BootInstruction {
public:
    // The log is held by reference and has to outlive the step.
    Step(std::vector<std::string>& log, std::string name, std::function<Task()> result = {})
        : _log(log), _name(std::move(name)), _result(std::move(result)) {}
    Task Execute(IGame*) override {
        // A step run on another thread logs a longer name, so a plain ElementsAre on the names
        // also checks the thread.
        _log.push_back(_name +
                       (std::this_thread::get_id() == mainThread ? "" : " (off the main thread)"));
        return _result ? _result() : Task::Completed();
    }
    // Set during static initialisation, before the tests start, on the thread that later runs
    // them.
    static inline std::thread::id mainThread = std::this_thread::get_id();

private:
    std::vector<std::string>& _log;
    std::string _name;
    std::function<Task()> _result;
};

class BootList : public ::testing::Test {
protected:
    Ref<BootInstruction> Add(std::string name, std::function<Task()> result = {}) {
        // The object takes its name here, before the next line moves the string into the step.
        auto& o = engine::GameObject::Create(name);
        return Ref<BootInstruction>(&o.AddComponent<Step>(log, std::move(name), std::move(result)));
    }
    Ref<BootInstruction> Delay(int ms) {
        return Ref<BootInstruction>(
            &engine::GameObject::Create("delay").AddComponent<BI_Delay>(ms));
    }
    // Frames until `task` is done; bounded so a broken walk fails instead of hanging.
    void RunUntilDone(const Task& task) {
        // 20000 rounds of at least 200 microseconds give a pending task 4 seconds or more; after
        // that the caller's own checks fail.
        for (int i = 0; i < 20000 && !task.IsDone(); ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            world.RunFrames(1);
        }
    }

    std::vector<std::string> log;
    // Declared after the log so that it is destroyed first, while the log its steps refer to still
    // exists.
    engine::testing::TestWorld world;
};

TEST_F(BootList, InstantStepsAllRunWithinTheCall) {
    // No frame is run in this test: the task has to be done when the call returns.
    const Task done = RunInstructions({Add("a"), Add("b"), Add("c")}, nullptr);
    EXPECT_TRUE(done.IsDone());
    EXPECT_FALSE(done.IsFailed());
    EXPECT_THAT(log, ElementsAre("a", "b", "c"));
    EXPECT_TRUE(RunInstructions({Delay(0), Add("after zero")}, nullptr).IsDone())
        << "a delay of 0 ms is complete at once";
}

TEST_F(BootList, APendingStepHoldsTheRestUntilItCompletesThenResumesOnTheMainThread) {
    const Task done = RunInstructions({Add("a"), Delay(30), Add("b")}, nullptr);
    EXPECT_FALSE(done.IsDone());
    EXPECT_THAT(log, ElementsAre("a"));
    RunUntilDone(done);
    EXPECT_TRUE(done.IsDone());
    EXPECT_THAT(log, ElementsAre("a", "b")) << "b ran on the main thread";
}

TEST_F(BootList, ABundleIsOneStepThatHoldsTheListUntilItsMembersAreDone) {
    auto& bundle = engine::GameObject::Create("bundle").AddComponent<BootInstructionBundle>();
    bundle.BootInstructions = {Delay(20), Add("inside")};
    const Task done = RunInstructions({Ref<BootInstruction>(&bundle), Add("after")}, nullptr);
    // The bundle's first member is still waiting, so neither its second member nor the step after
    // the bundle has run.
    EXPECT_TRUE(log.empty());
    RunUntilDone(done);
    EXPECT_THAT(log, ElementsAre("inside", "after"));
}

TEST_F(BootList, AFailureEndsTheWalkAndLaterStepsNeverRun) {
    struct Case {
        const char* name;
        std::function<Task()> fails;
        // The default suits the cases that carry this message; a thrown int has none, so that case
        // names its own.
        const char* error = "no audio device";
    };
    // The first two throw out of Execute itself, the others return a Task that has failed or fails
    // later; the walk has to treat them alike.
    const Case cases[] = {
        {"throws", []() -> Task { throw std::runtime_error("no audio device"); }},
        {"throws what is not an exception", []() -> Task { throw 7; }, "unknown error"},
        {"task fails at once", [] { return Task::Failed("no audio device"); }},
        {"task fails later",
         [] { return Task::Run([] { throw std::runtime_error("no audio device"); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto& bundle = engine::GameObject::Create("bundle").AddComponent<BootInstructionBundle>();
        bundle.BootInstructions = {Add("first"), Add("failing", c.fails), Add("never")};
        const Task done =
            RunInstructions({Ref<BootInstruction>(&bundle), Add("after bundle")}, nullptr);
        RunUntilDone(done);
        EXPECT_TRUE(done.IsFailed());
        // Each level puts its step in front, outermost first: the bundle, then the failing member,
        // then the message.
        EXPECT_EQ(done.Error(), std::string("object 'bundle', component BootInstructionBundle: "
                                            "object 'failing', component Step: ") +
                                    c.error)
            << "the bundle passes its member's error on, each naming its step";
        EXPECT_THAT(log, ElementsAre("first", "failing"));
    }
}

TEST_F(BootList, AMissingInstructionIsAnError) {
    // Positions count from 0, so the empty Ref after "a" is instruction 1. It is reported when the
    // walk reaches it, after "a" has run.
    const Task done = RunInstructions({Add("a"), Ref<BootInstruction>(), Add("b")}, nullptr);
    EXPECT_TRUE(done.IsFailed());
    EXPECT_EQ(done.Error(), "boot instruction 1 of the list is missing");
    EXPECT_THAT(log, ElementsAre("a"));
}

}  // namespace
}  // namespace kelvo
