#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene.h"
#include "engine/task/main_thread_queue.h"

namespace engine {

class Backend;

struct EngineOptions {
    std::uint64_t seed = 1;
    // The frame time of headless runs and of RunFrames/Advance.
    double fixedDeltaTime = 1.0 / 91.0;
};

// Frame steps that subsystems outside the scene hook into.
enum class FrameStage { Input, Tweens, Physics, Render };

// One running engine: clock, random numbers, routines, scenes and the main-thread queue, and the
// frame that drives them. One at a time per process; game code reaches it through the static
// facades (Time, Random, Scenes, GameObject::Create).
//
// A frame, in order:
//   1 continuations posted to the main thread   7 physics triggers, where tweens left things
//   2 input and UI presses (stage Input)          (stage Physics)
//   3 Start of components not yet started       8 LateUpdate
//   4 Update                                    9 destruction of what Destroy marked
//   5 routines whose wait is over              10 scene loads that are due
//   6 tweens and delayed calls (stage Tweens)  11 rendering (stage Render)
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool IsRunning();

    Clock& GetClock() { return *_clock; }
    RandomGenerator& GetRandom() { return *_random; }
    SceneManager& GetScenes() { return *_scenes; }
    RoutineScheduler& GetRoutines() { return *_routines; }
    MainThreadQueue& GetMainThreadQueue() { return *_queue; }
    double FixedDeltaTime() const { return _options.fixedDeltaTime; }

    // One frame lasting `unscaledDelta` seconds.
    void Frame(double unscaledDelta);
    void RunFrames(std::int64_t count);
    // Fixed frames until at least `seconds` of unscaled time have passed; returns how many.
    std::int64_t Advance(double seconds);
    // Frames paced by the backend's clock until it or the player asks to stop, or
    // `maxFrames` have run; returns how many. Each frame first takes the input source's
    // events and the display's size.
    std::int64_t Run(std::optional<std::int64_t> maxFrames = std::nullopt);
    // Ends Run after the frame that is running; a later Run returns at once.
    void RequestStop() { _stopRequested = true; }
    // The same, because the game cannot go on (its start failed): the first message is kept
    // for whoever ran the engine to show; later ones are only logged.
    void StopWithError(std::string message);
    const std::optional<std::string>& StopError() const { return _stopError; }
    // The same on `backend`, which becomes the engine's (see SetBackend).
    std::int64_t Run(Backend& backend, std::optional<std::int64_t> maxFrames = std::nullopt);

    // The devices components use. Until one is set the engine has a headless backend of its
    // own, at its fixed frame time. Set it before scenes load, so every sound plays on the
    // device that will stop it; it must outlive the engine's objects.
    Backend& GetBackend();
    void SetBackend(Backend& backend);

    // Hooks run in the order added; the token removes one.
    std::uint64_t AddStageHook(FrameStage stage, std::function<void()> hook);
    void RemoveStageHook(std::uint64_t token);

    // The engine's one T (input, tweens, physics...), made on first use from this engine and
    // kept until the engine goes, after its scene objects. A system hooks itself into the frame
    // in its constructor.
    template <typename T>
    T& System() {
        const std::type_index key(typeid(T));
        for (auto& s : _systems) {
            if (s.type == key)
                return *static_cast<T*>(s.instance.get());
        }
        auto owned = std::make_shared<T>(*this);
        T& system = *owned;
        _systems.push_back({key, std::move(owned)});
        return system;
    }

private:
    struct Hook {
        std::uint64_t token;
        FrameStage stage;
        std::function<void()> run;
        bool removed = false;
    };
    void RunHooks(FrameStage stage);

    EngineOptions _options;
    std::unique_ptr<Backend> _ownBackend;
    Backend* _backend = nullptr;
    std::unique_ptr<Clock> _clock;
    std::unique_ptr<RandomGenerator> _random;
    std::shared_ptr<MainThreadQueue> _queue;
    std::unique_ptr<RoutineScheduler> _routines;
    std::unique_ptr<SceneManager> _scenes;
    std::vector<Hook> _hooks;
    std::uint64_t _nextHook = 1;
    int _hookWalks = 0;
    std::optional<std::string> _stopError;
    bool _stopRequested = false;
    struct SystemSlot {
        std::type_index type;
        std::shared_ptr<void> instance;
    };
    std::vector<SystemSlot> _systems;
};

}  // namespace engine
