/*
 * Owns the core services, publishes them as the process's current ones, and runs frames in a fixed
 * order of steps. Frame does one step of the simulation; RunFrames and Advance repeat it with the
 * fixed frame time, while Run paces it by a backend's clock and feeds it input and the display
 * size. Other subsystems join in through stage hooks, which Frame calls between the scene steps.
 */
#include "engine/engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/backend/backend.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/input_router.h"
#include "engine/core/log.h"
#include "engine/draw/frame_presenter.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"

namespace engine {
namespace {
Engine* g_engine = nullptr;
}

Engine::Engine(EngineOptions options) : _options(options) {
    // Checked before anything is published, so a refused second engine leaves the running one's
    // globals untouched.
    if (g_engine)
        throw std::logic_error("an engine is already running in this process");
    // The negation also refuses NaN. With a frame time of zero, Advance would never reach its end.
    if (!(_options.fixedDeltaTime > 0))
        throw std::invalid_argument("frame time must be positive");
    _clock = std::make_unique<Clock>();
    _random = std::make_unique<RandomGenerator>(_options.seed);
    _queue = std::make_shared<MainThreadQueue>();
    _routines = std::make_unique<RoutineScheduler>(*_clock);
    _scenes = std::make_unique<SceneManager>(*_clock);
    g_engine = this;
    Time::SetCurrent(_clock.get());
    Random::SetCurrent(_random.get());
    MainThreadQueue::SetCurrent(_queue);
    RoutineScheduler::SetCurrent(_routines.get());
    SceneManager::SetCurrent(_scenes.get());
}

Engine::~Engine() {
    // Objects go first, while their callbacks can still reach the clock and the routines.
    _scenes.reset();
    // Hooks may hold pointers to systems, so they go first. A system's destructor can still call
    // RemoveStageHook, which then finds nothing to remove.
    _hooks.clear();
    while (!_systems.empty())
        _systems.pop_back();  // newest first: later systems use earlier ones
    _ownBackend.reset();
    SceneManager::SetCurrent(nullptr);
    RoutineScheduler::SetCurrent(nullptr);
    _routines.reset();
    MainThreadQueue::SetCurrent(nullptr);
    Random::SetCurrent(nullptr);
    Time::SetCurrent(nullptr);
    g_engine = nullptr;
}

Engine& Engine::Current() {
    if (!g_engine)
        throw std::logic_error("no engine is running");
    return *g_engine;
}

bool Engine::IsRunning() {
    return g_engine != nullptr;
}

void Engine::Frame(double unscaledDelta) {
    _clock->BeginFrame(unscaledDelta);
    _queue->RunPending();
    RunHooks(FrameStage::Input);
    _scenes->RunStarts();
    _scenes->RunUpdates();
    _routines->Step();
    RunHooks(FrameStage::Tweens);
    RunHooks(FrameStage::Physics);
    _scenes->RunLateUpdates();
    // Destruction and due scene loads come before the Render hooks, so the picture shows their
    // outcome.
    _scenes->FlushDestroyed();
    _scenes->FinishSceneLoads();
    RunHooks(FrameStage::Render);
}

void Engine::RunFrames(std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i)
        Frame(_options.fixedDeltaTime);
}

std::int64_t Engine::Advance(double seconds) {
    const double end = _clock->RealtimeSinceStartup() + seconds;
    std::int64_t frames = 0;
    // The same tolerance as routine waits, so Advance(1) and a 1 s wait agree.
    while (_clock->RealtimeSinceStartup() + 1e-9 < end) {
        Frame(_options.fixedDeltaTime);
        ++frames;
    }
    return frames;
}

Backend& CurrentBackend() {
    return Engine::Current().GetBackend();
}

Backend& Engine::GetBackend() {
    // Made on first need, so an engine given a backend beforehand never builds its own.
    if (!_backend) {
        _ownBackend = std::make_unique<HeadlessBackend>(_options.fixedDeltaTime);
        _backend = _ownBackend.get();
    }
    return *_backend;
}

void Engine::SetBackend(Backend& backend) {
    // Only the address is kept; the caller still owns the backend.
    _backend = &backend;
}

std::int64_t Engine::Run(Backend& backend, std::optional<std::int64_t> maxFrames) {
    SetBackend(backend);
    return Run(maxFrames);
}

std::int64_t Engine::Run(std::optional<std::int64_t> maxFrames) {
    // Fetched once: calling SetBackend during the run does not change the clock, input or display
    // this loop uses.
    Backend& backend = GetBackend();
    InputSystem& input = System<InputSystem>();
    Screen& screen = System<Screen>();
    // Called for its effect: the first call creates the presenter, whose constructor adds the
    // Render hook. Later runs find the same one, so the hook is not added twice.
    System<FramePresenter>();
    DeviceInputRouter router;
    std::vector<DeviceEvent> events;
    std::int64_t frames = 0;
    double delta = 0;
    // The limit and the stop request are tested before NextFrame, so a finished run does not ask
    // the clock for another frame.
    while ((!maxFrames || frames < *maxFrames) && !_stopRequested &&
           backend.GetClock().NextFrame(delta)) {
        events.clear();
        backend.GetInput().Poll(events);
        // Ends the run before this frame is simulated or counted.
        if (!router.Route(events, input))
            break;
        // Set ahead of Frame, so Start and Update already see the new size.
        screen.SetSize(backend.GetDisplay().Width(), backend.GetDisplay().Height());
        Frame(delta);
        ++frames;
    }
    return frames;
}

void Engine::StopWithError(std::string message) {
    _stopRequested = true;
    if (_stopError) {
        Log::Error("{}", message);
        return;
    }
    _stopError = std::move(message);
}

std::uint64_t Engine::AddStageHook(FrameStage stage, std::function<void()> hook) {
    // Tokens start at 1 and are not reused, so 0 matches no hook.
    const std::uint64_t token = _nextHook++;
    _hooks.push_back({token, stage, std::move(hook)});
    return token;
}

void Engine::RemoveStageHook(std::uint64_t token) {
    for (Hook& h : _hooks) {
        if (h.token == token)
            h.removed = true;  // dropped once no walk is using the list
    }
    // Erasing during a walk would shift later hooks under RunHooks' index and skip some. Outside a
    // walk the hook goes at once.
    if (_hookWalks == 0)
        std::erase_if(_hooks, [](const Hook& h) { return h.removed; });
}

void Engine::RunHooks(FrameStage stage) {
    // Hooks added meanwhile wait for the next frame; removed ones are skipped at once.
    ++_hookWalks;
    const std::size_t count = _hooks.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (_hooks[i].stage == stage && !_hooks[i].removed) {
            // A copy: the hook may add hooks, which can move the list.
            const std::function<void()> run = _hooks[i].run;
            run();
        }
    }
    // Walks can nest when a hook runs a frame itself, so only the outermost one erases.
    if (--_hookWalks == 0)
        std::erase_if(_hooks, [](const Hook& h) { return h.removed; });
}

}  // namespace engine
