/*
 * Runs coroutines across frames. Start takes over a coroutine's frame, registers its state with
 * the scheduler and runs it to its first suspension; an awaiter records in that state what it
 * waits for, and Step later resumes the states that are due. The scheduler's list shares ownership
 * of the states, while runners keep plain pointers and handles weak ones. Ending goes through
 * RoutineRunner::End, which destroys the frame; the finished state leaves the list in Compact.
 */
#include "engine/routine/routine.h"

#include <algorithm>

#include "engine/core/guarded.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// Absorbs rounding in summed frame times: a 1 s wait at 1/91 s frames ends on frame 91.
constexpr double kTimeEpsilon = 1e-9;

RoutineScheduler* g_current = nullptr;

// Records `h` as the coroutine to resume, which may be a nested child, and stamps the frame in
// which the wait began. The previous condition is cleared so that its captures do not outlive
// their wait.
RoutineWait& BeginWait(Routine::Handle h, RoutineWait::Kind kind) {
    RoutineState& s = *h.promise().state;
    s.current = h;
    s.wait.kind = kind;
    s.wait.frame = s.scheduler->GetClock().FrameCount();
    s.wait.condition = nullptr;
    return s.wait;
}

}  // namespace

// A finished child hands control straight to its parent within the same resume. Without a parent,
// the no-op handle returns control to RoutineRunner::Resume, which then finds `top` done.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        p.state->current = p.parent;
        return p.parent;
    }
    return std::noop_coroutine();
}

// The child shares its parent's state, so a wait inside it holds up the whole chain, and it starts
// at once rather than on the next frame.
std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    auto& cp = child.promise();
    cp.parent = parent;
    cp.state = parent.promise().state;
    cp.state->current = child;
    return child;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    BeginWait(h, RoutineWait::Kind::NextFrame);
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    RoutineWait& w = BeginWait(h, RoutineWait::Kind::ScaledTime);
    w.deadline = h.promise().state->scheduler->GetClock().TimeSinceStart() + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    RoutineWait& w = BeginWait(h, RoutineWait::Kind::RealTime);
    w.deadline = h.promise().state->scheduler->GetClock().RealtimeSinceStartup() + seconds;
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    BeginWait(h, RoutineWait::Kind::Until).condition = std::move(condition);
}

// Covers a state dropped without End, as when the scheduler goes first. After End both pointers
// are empty and nothing is left to do here.
RoutineState::~RoutineState() {
    if (runner)
        runner->Forget(this);
    if (top)
        top.destroy();
}

// An expired state counts as finished. A routine stopped while it is executing is marked finished
// too, before its frame is destroyed.
bool RoutineHandle::IsRunning() const {
    auto s = _state.lock();
    return s && !s->finished;
}

RoutineScheduler::~RoutineScheduler() {
    // Another scheduler may have become current since; it must stay so.
    if (g_current == this)
        g_current = nullptr;
}

RoutineScheduler& RoutineScheduler::Current() {
    if (!g_current)
        throw std::logic_error("no engine is running: routines cannot start");
    return *g_current;
}

void RoutineScheduler::SetCurrent(RoutineScheduler* scheduler) {
    g_current = scheduler;
}

bool RoutineScheduler::IsDue(const RoutineState& s) const {
    // No wait ends in the frame it began: one begun in frame 10, even for zero seconds, is first
    // due in frame 11.
    if (_clock.FrameCount() <= s.wait.frame)
        return false;
    switch (s.wait.kind) {
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::ScaledTime:
            return _clock.TimeSinceStart() + kTimeEpsilon >= s.wait.deadline;
        case RoutineWait::Kind::RealTime:
            return _clock.RealtimeSinceStartup() + kTimeEpsilon >= s.wait.deadline;
        case RoutineWait::Kind::Until:
            return s.wait.condition();
    }
    return false;
}

void RoutineScheduler::Step() {
    _stepping = true;
    // Fixed before the loop, so entries appended by resumed routines wait for the next Step.
    // Finished entries are erased only after the loop, which keeps the indexes steady.
    const std::size_t count = _active.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState* s = _active[i].get();
        // A running coroutine is not suspended, and resuming it would be undefined behaviour.
        if (s->finished || s->running)
            continue;
        bool due = false;
        // A WaitUntil condition is the caller's code; if its check fails, only that routine ends.
        if (!GuardedCall("routine", [&] { due = IsDue(*s); })) {
            RoutineRunner::End(*s);
            continue;
        }
        if (due)
            RoutineRunner::Resume(*s);
    }
    _stepping = false;
    Compact();
}

void RoutineScheduler::Compact() {
    std::erase_if(_active, [](const std::shared_ptr<RoutineState>& s) { return s->finished; });
}

RoutineHandle RoutineRunner::Start(Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h)
        return {};
    RoutineScheduler& scheduler = RoutineScheduler::Current();
    auto state = std::make_shared<RoutineState>();
    state->top = h;
    state->current = h;
    state->runner = this;
    state->scheduler = &scheduler;
    // Must be set before the first Resume, because awaiters reach the wait and the scheduler
    // through the promise.
    h.promise().state = state.get();
    _owned.push_back(state.get());
    scheduler.Add(state);
    RoutineHandle handle(state);
    Resume(*state);
    return handle;
}

// While `running` is set, End only marks the state, since a frame must not be destroyed while it
// executes. `top` is tested rather than `current`, because the routine is over only when its
// outermost coroutine is.
void RoutineRunner::Resume(RoutineState& state) {
    state.running = true;
    state.current.resume();
    state.running = false;
    if (state.top.done()) {
        if (state.top.promise().error) {
            Log::Error("routine failed: {}", ErrorText(state.top.promise().error));
        }
        End(state);
    } else if (state.finished) {
        // Stopped while it ran; now that it has suspended, its frame can go.
        state.finished = false;
        End(state);
    }
}

// A second call does no harm: by then `runner` and `top` are empty. The runner forgets the state
// before the frame is destroyed, so destructors that call StopAll do not find it again.
void RoutineRunner::End(RoutineState& state) {
    if (state.running) {
        state.finished = true;  // Resume ends it once it suspends
        return;
    }
    state.finished = true;
    if (state.runner) {
        state.runner->Forget(&state);
        state.runner = nullptr;
    }
    if (state.top) {
        // Destroying the frame may run destructors that start or stop routines; the state is
        // already marked, so nothing touches it again.
        Routine::Handle top = std::exchange(state.top, {});
        top.destroy();
    }
}

void RoutineRunner::Stop(const RoutineHandle& handle) {
    auto s = handle._state.lock();
    // Handles from another runner, and those whose state has expired or ended, are ignored.
    if (s && s->runner == this)
        End(*s);
}

void RoutineRunner::StopAll() {
    // Every deactivation asks, and most components own no routine.
    if (_owned.empty())
        return;
    // End removes from _owned; walk a copy.
    const std::vector<RoutineState*> owned = _owned;
    for (RoutineState* s : owned)
        End(*s);
}

void RoutineRunner::Forget(RoutineState* state) {
    auto it = std::find(_owned.begin(), _owned.end(), state);
    if (it != _owned.end())
        _owned.erase(it);
}

}  // namespace engine
