#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Clock;
class RoutineScheduler;
class RoutineRunner;
struct RoutineState;

// A resumable procedure: a function returning Routine that co_awaits NextFrame{},
// WaitForSeconds{s} (scaled time), WaitForSecondsRealtime{s}, WaitUntil{predicate} or another
// Routine (which runs inside it, from its first step). Nothing runs until a RoutineRunner starts
// it; starting runs it at once up to its first wait. Every wait lasts at least until the next
// frame.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> parent;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Hands control back to the awaiting routine, if any.
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Awaiting a routine runs it as part of the awaiting one; its error passes on.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() {
            if (child && child.promise().error)
                std::rethrow_exception(child.promise().error);
        }
    };
    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{_handle}; }

private:
    friend class RoutineRunner;
    explicit Routine(Handle h) : _handle(h) {}
    void Reset() {
        if (_handle)
            _handle.destroy();
        _handle = {};
    }
    Handle Release() { return std::exchange(_handle, {}); }

    Handle _handle;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Checked once per frame, from the next frame on.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// What a started routine is waiting for.
struct RoutineWait {
    enum class Kind : std::uint8_t { NextFrame, ScaledTime, RealTime, Until };
    Kind kind = Kind::NextFrame;
    std::int64_t frame = 0;  // the frame the wait began in
    double deadline = 0;
    std::function<bool()> condition;
};

// One started routine.
struct RoutineState {
    Routine::Handle top;              // owned: the outermost frame
    std::coroutine_handle<> current;  // the innermost frame, resumed next
    RoutineWait wait;
    RoutineRunner* runner = nullptr;
    RoutineScheduler* scheduler = nullptr;
    bool running = false;
    bool finished = false;

    ~RoutineState();
};

// Names a started routine for StopCoroutine; empty once it has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }

private:
    friend class RoutineRunner;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : _state(std::move(state)) {}
    std::weak_ptr<RoutineState> _state;
};

// Steps every started routine of one engine, once per frame.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock) : _clock(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Resumes every routine whose wait is over. Routines started during the walk are first
    // checked next frame.
    void Step();
    std::size_t ActiveCount() const { return _active.size(); }
    const Clock& GetClock() const { return _clock; }

    static RoutineScheduler& Current();
    static void SetCurrent(RoutineScheduler* scheduler);

private:
    friend class RoutineRunner;
    bool IsDue(const RoutineState& s) const;
    void Add(std::shared_ptr<RoutineState> state) { _active.push_back(std::move(state)); }
    void Compact();

    const Clock& _clock;
    std::vector<std::shared_ptr<RoutineState>> _active;
    bool _stepping = false;
};

// Owns the routines it starts: stopping one, or all of them, ends them before their next step.
class RoutineRunner {
public:
    RoutineRunner() = default;
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;
    ~RoutineRunner() { StopAll(); }

    RoutineHandle Start(Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll();
    std::size_t Count() const { return _owned.size(); }

    // Resumes `state` now; ends it if it finished, failed or was stopped meanwhile.
    static void Resume(RoutineState& state);

private:
    friend struct RoutineState;
    friend class RoutineScheduler;
    static void End(RoutineState& state);
    void Forget(RoutineState* state);

    std::vector<RoutineState*> _owned;
};

}  // namespace engine
