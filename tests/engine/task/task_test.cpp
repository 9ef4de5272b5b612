/*
 * Checks tasks from both sides: how they finish, on the timer thread, a worker or by hand through
 * a TaskCompletionSource, and how a continuation gets back to the main thread. Continuations run
 * inside a frame, so those tests make a TestWorld and step it; the others need no engine. Tests
 * that depend on another thread block in Wait or join before they look at the result.
 */
#include "engine/task/task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/test_world.h"

namespace engine::testing {
namespace {

using namespace std::chrono_literals;

// Generous: only there so that a broken task fails the test instead of hanging it.
constexpr auto kPatience = 20s;

TEST(Task, ReadyMadeTasksAreDoneAtOnce) {
    EXPECT_EQ(Task::Completed().GetStatus(), Task::Status::Completed);
    EXPECT_EQ(Task::Delay(0).GetStatus(), Task::Status::Completed);
    // A delay of zero or less is finished on return, with no trip through the timer.
    EXPECT_EQ(Task::Delay(-5).GetStatus(), Task::Status::Completed);
    const Task failed = Task::Failed("no network");
    EXPECT_TRUE(failed.IsFailed());
    EXPECT_EQ(failed.Error(), "no network");
}

TEST(Task, DelayCompletesOnTheTimerThreadAndContinuesOnTheMainThread) {
    TestWorld world;
    const auto mainThread = std::this_thread::get_id();
    const Task delay = Task::Delay(30);
    EXPECT_FALSE(delay.IsDone());

    std::thread::id ranOn;
    // No frame has this number, so it shows that the continuation has not run yet.
    std::int64_t ranInFrame = -1;
    delay.ContinueOnMainThread([&](const Task& t) {
        EXPECT_FALSE(t.IsFailed());
        ranOn = std::this_thread::get_id();
        ranInFrame = Time::FrameCount();
    });
    // Wait blocks this thread without running a frame, so the task can be done while its
    // continuation is still queued.
    ASSERT_TRUE(delay.Wait(kPatience));
    EXPECT_EQ(ranInFrame, -1) << "nothing runs off the main thread's frame";
    world.RunFrames(1);
    EXPECT_EQ(ranOn, mainThread);
    EXPECT_EQ(ranInFrame, 1);
}

TEST(Task, ContinuationOfADoneTaskRunsAtTheStartOfTheNextFrame) {
    TestWorld world;
    std::vector<std::string> order;
    class Updater : public Component {
    public:
        explicit Updater(std::vector<std::string>& o) : order(o) {}
        std::vector<std::string>& order;
        void Update() override { order.push_back("update"); }
    };
    GameObject::Create("u").AddComponent<Updater>(order);
    // Asked for after the updater was made, yet it runs before that object's first Update, and
    // once only over the two frames.
    Task::Completed().ContinueOnMainThread([&](const Task&) { order.push_back("continuation"); });
    EXPECT_TRUE(order.empty());
    world.RunFrames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"continuation", "update", "update"}));
}

TEST(Task, RunWorksOnAnotherThreadAndReportsItsError) {
    const auto mainThread = std::this_thread::get_id();
    std::thread::id workedOn;
    const Task ok = Task::Run([&] { workedOn = std::this_thread::get_id(); });
    const Task bad = Task::Run([] { throw std::runtime_error("sdk refused"); });
    // workedOn is written by the other thread, so it may be read only after this wait has
    // returned.
    ASSERT_TRUE(ok.Wait(kPatience));
    ASSERT_TRUE(bad.Wait(kPatience));
    EXPECT_EQ(ok.GetStatus(), Task::Status::Completed);
    EXPECT_NE(workedOn, mainThread);
    EXPECT_EQ(bad.GetStatus(), Task::Status::Failed);
    EXPECT_EQ(bad.Error(), "sdk refused");
}

TEST(Task, WhenAnyCompletesWithTheFirstWhateverItsOutcome) {
    TaskCompletionSource never, fails;
    const Task any = Task::WhenAny({never.GetTask(), fails.GetTask()});
    EXPECT_FALSE(any.IsDone());
    fails.SetFailed("gave up");
    EXPECT_EQ(any.GetStatus(), Task::Status::Completed);
    EXPECT_FALSE(never.GetTask().IsDone());

    EXPECT_TRUE(Task::WhenAny({Task::Completed(), never.GetTask()}).IsDone());
    // With no tasks to wait for, nothing could ever complete the result, so it fails at once
    // instead of staying pending.
    EXPECT_TRUE(Task::WhenAny({}).IsFailed());
}

TEST(Task, FirstCompletionWinsAcrossThreads) {
    TaskCompletionSource source;
    std::atomic<int> winners = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // The index is captured by value because the loop changes it while the threads run. Even
        // ones try to fail the task and odd ones to complete it, and each setter reports whether
        // it was the one that counted.
        threads.emplace_back([&, i] {
            const bool won = i % 2 ? source.SetCompleted() : source.SetFailed("late");
            if (won)
                ++winners;
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(winners.load(), 1);
    EXPECT_TRUE(source.GetTask().IsDone());
}

TEST(Task, ContinuingNeedsARunningEngine) {
    EXPECT_THROW(Task::Completed().ContinueOnMainThread([](const Task&) {}), std::logic_error);
}

}  // namespace
}  // namespace engine::testing
