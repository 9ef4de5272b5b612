/*
 * Implements a task as a shared state that leaves Pending once, through Finish, whether a worker
 * thread, the timer thread, a completion source or another task's callback calls it. Callbacks
 * registered through WhenDone run on the thread that finishes the task, or at once on the
 * registering thread if it is already done. ContinueOnMainThread builds on this to post its work
 * to the main thread's queue, and Wait blocks until those callbacks have returned too.
 */
#include "engine/task/task.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <queue>
#include <stdexcept>
#include <thread>

#include "engine/core/guarded.h"
#include "engine/task/main_thread_queue.h"

namespace engine {

struct Task::State {
    std::mutex mutex;
    std::condition_variable done;
    std::atomic<Status> status{Status::Pending};
    bool settled = false;  // done, and every callback has run: what Wait waits for
    std::string error;
    // Run on the completing thread, outside the lock.
    std::vector<std::function<void()>> onDone;

    // Returns true only to the call that moved the state out of Pending. Later calls change
    // nothing, which lets every task given to WhenAny try to finish the same state.
    bool Finish(Status outcome, std::string message) {
        std::vector<std::function<void()>> callbacks;
        {
            std::lock_guard lock(mutex);
            if (status.load(std::memory_order_relaxed) != Status::Pending)
                return false;
            error = std::move(message);
            status.store(outcome, std::memory_order_release);
            // Taken under the same lock as the status change, so WhenDone either adds its callback
            // before this swap or sees a finished status and runs it itself. No callback is lost
            // or run twice.
            callbacks.swap(onDone);
        }
        for (auto& callback : callbacks)
            callback();
        {
            // Set under the lock, or Wait could test the flag, miss the notification and sleep on
            // until its timeout.
            std::lock_guard lock(mutex);
            settled = true;
        }
        done.notify_all();
        return true;
    }

    // Runs `callback` when done: at once if already done.
    void WhenDone(std::function<void()> callback) {
        {
            std::lock_guard lock(mutex);
            if (status.load(std::memory_order_relaxed) == Status::Pending) {
                onDone.push_back(std::move(callback));
                return;
            }
        }
        // Called without the lock, since the callback may need the same mutex, for example through
        // Error.
        callback();
    }
};

namespace {

// One thread completes every delay, earliest first.
class TimerThread {
public:
    static TimerThread& Instance() {
        static TimerThread timer;
        return timer;
    }

    void Schedule(std::chrono::steady_clock::time_point when, std::shared_ptr<Task::State> state) {
        {
            std::lock_guard lock(_mutex);
            _due.push({when, _nextOrder++, std::move(state)});
        }
        _wake.notify_one();
    }

    // Wakes the loop and joins it before the members go. Delays still queued then are dropped and
    // stay pending.
    ~TimerThread() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_one();
        _thread.join();
    }

private:
    struct Entry {
        std::chrono::steady_clock::time_point when;
        std::uint64_t order;  // equal deadlines complete in the order they were asked for
        std::shared_ptr<Task::State> state;
        bool operator>(const Entry& other) const {
            return when != other.when ? when > other.when : order > other.order;
        }
    };

    TimerThread() : _thread([this] { Loop(); }) {}

    // Holds the lock except while waiting or finishing a task. After each wake it checks
    // everything afresh: if it sleeps towards a deadline 500 ms away and a 100 ms delay is
    // scheduled, it wakes, finds the nearer deadline on top and sleeps towards that one.
    void Loop() {
        std::unique_lock lock(_mutex);
        while (!_stopping) {
            if (_due.empty()) {
                _wake.wait(lock);
                continue;
            }
            const auto when = _due.top().when;
            if (std::chrono::steady_clock::now() < when) {
                _wake.wait_until(lock, when);
                continue;
            }
            auto state = _due.top().state;
            _due.pop();
            // Finish runs callbacks, and one that starts another delay would block on this mutex
            // in Schedule.
            lock.unlock();
            state->Finish(Task::Status::Completed, {});
            lock.lock();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    // std::greater reverses the default largest-first order, so top() is the earliest deadline.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> _due;
    std::uint64_t _nextOrder = 0;
    bool _stopping = false;
    // Declared last, so the mutex, queue and flags exist before the constructor starts Loop.
    std::thread _thread;
};

}  // namespace

Task Task::Completed() {
    auto state = std::make_shared<State>();
    state->status = Status::Completed;
    state->settled = true;
    return Task(state);
}

Task Task::Failed(std::string error) {
    auto state = std::make_shared<State>();
    state->error = std::move(error);
    state->status = Status::Failed;
    state->settled = true;
    return Task(state);
}

Task Task::Delay(int milliseconds) {
    if (milliseconds <= 0)
        return Completed();
    auto state = std::make_shared<State>();
    TimerThread::Instance().Schedule(
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds), state);
    return Task(state);
}

Task Task::Run(std::function<void()> work) {
    auto state = std::make_shared<State>();
    // Detached: a worker that never ends must not hold up the exit. It owns all it touches.
    std::thread([state, work = std::move(work)] {
        if (GuardedCall(work, [&](const std::string& error) { state->Finish(Status::Failed, error); }))
            state->Finish(Status::Completed, {});
    }).detach();
    return Task(state);
}

Task Task::WhenAny(const std::vector<Task>& tasks) {
    if (tasks.empty())
        return Failed("WhenAny needs at least one task");
    auto state = std::make_shared<State>();
    for (const Task& task : tasks) {
        task._state->WhenDone([state] { state->Finish(Status::Completed, {}); });
    }
    return Task(state);
}

Task::Status Task::GetStatus() const {
    return _state->status.load(std::memory_order_acquire);
}

std::string Task::Error() const {
    std::lock_guard lock(_state->mutex);
    return _state->error;
}

void Task::ContinueOnMainThread(std::function<void(const Task&)> continuation) const {
    std::shared_ptr<MainThreadQueue> queue = MainThreadQueue::Current();
    if (!queue)
        throw std::logic_error("no engine is running: nothing can continue on its frame");
    // The queue is chosen at registration, not at completion, and the captured copy of the task
    // keeps its state alive until the continuation has run.
    _state->WhenDone([queue, self = *this, continuation = std::move(continuation)] {
        queue->Post([self, continuation] { continuation(self); });
    });
}

bool Task::Wait(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(_state->mutex);
    // Waiting for `settled` rather than the status means that true also promises the callbacks
    // have returned. A callback that waits on its own task would therefore use up the whole
    // timeout.
    return _state->done.wait_for(lock, timeout, [this] { return _state->settled; });
}

TaskCompletionSource::TaskCompletionSource() : _state(std::make_shared<Task::State>()) {}

Task TaskCompletionSource::GetTask() const {
    return Task(_state);
}

bool TaskCompletionSource::SetCompleted() {
    return _state->Finish(Task::Status::Completed, {});
}

bool TaskCompletionSource::SetFailed(std::string error) {
    return _state->Finish(Task::Status::Failed, std::move(error));
}

}  // namespace engine
