#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class MainThreadQueue;

// An operation that completes now or later, possibly on another thread: pending, then
// completed or failed with an error message. The only place besides the main-thread queue where
// other threads appear. Copies share one state.
class Task {
public:
    enum class Status { Pending, Completed, Failed };

    static Task Completed();
    static Task Failed(std::string error);
    // Completed by a timer thread after `milliseconds`; 0 or less is complete at once.
    static Task Delay(int milliseconds);
    // Runs `work` on a worker thread; an exception it throws fails the task with its message.
    static Task Run(std::function<void()> work);
    // Completes, successfully, as soon as any of `tasks` is done, whatever that one's outcome.
    // Fails at once for an empty list.
    static Task WhenAny(const std::vector<Task>& tasks);

    Status GetStatus() const;
    bool IsDone() const { return GetStatus() != Status::Pending; }
    bool IsFailed() const { return GetStatus() == Status::Failed; }
    // Empty unless failed.
    std::string Error() const;

    // Runs `continuation` on the main thread at the start of the frame after the task is done
    // (the next frame if it already is). Call on the main thread while an engine runs.
    void ContinueOnMainThread(std::function<void(const Task&)> continuation) const;

    // Blocks this thread until done or the timeout passes; true if done. Tools and tests only:
    // the frame never blocks.
    bool Wait(std::chrono::milliseconds timeout) const;

    struct State;

private:
    friend class TaskCompletionSource;
    explicit Task(std::shared_ptr<State> state) : _state(std::move(state)) {}
    std::shared_ptr<State> _state;
};

// The completing side of a task. The first SetCompleted or SetFailed wins; safe from any
// thread.
class TaskCompletionSource {
public:
    TaskCompletionSource();
    Task GetTask() const;
    bool SetCompleted();
    bool SetFailed(std::string error);

private:
    std::shared_ptr<Task::State> _state;
};

}  // namespace engine
