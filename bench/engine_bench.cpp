// Per-frame costs of the engine core. Figures are per component, per raise, per routine and
// per frame; see the README for the budgets.
#include <benchmark/benchmark.h>

#include "engine/core/event.h"
#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;

// Times whole engine frames, empty or loaded with many components or routines, and separately the
// raising of one event. The loaded benchmarks create their items and run one frame before the
// loop, so first-frame work stays out of the figure; PerItem then turns frame time into time per
// item.
class Empty : public Component {
protected:
    void Update() override {}
};

// Cost of one item when a frame processes `count` of them.
benchmark::Counter PerItem(double count) {
    // The library multiplies the count by the iterations, divides by the elapsed time and inverts
    // the result: with 10000 items, a frame of 50 us shows as 5 ns.
    return benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FrameWithEnabledComponents(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Engine engine;
    for (int i = 0; i < count; ++i)
        GameObject::Create("c").AddComponent<Empty>();
    engine.RunFrames(1);
    for (auto _ : state)
        engine.Frame(engine.FixedDeltaTime());
    state.counters["per_component"] = PerItem(count);
}
BENCHMARK(BM_FrameWithEnabledComponents)->Arg(10000);

void BM_EmptyFrame(benchmark::State& state) {
    Engine engine;
    for (auto _ : state)
        engine.Frame(engine.FixedDeltaTime());
}
BENCHMARK(BM_EmptyFrame);

void BM_RaiseEventWith8Handlers(benchmark::State& state) {
    Event<int> event;
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        event.Add([&sum](int v) { sum += v; });
    for (auto _ : state) {
        event.Raise(1);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RaiseEventWith8Handlers);

// Never finishes, so the number of waiting routines is the same in each measured frame.
Routine EveryFrame() {
    for (;;)
        co_await NextFrame{};
}

void BM_ResumeRoutineWaitingAFrame(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Engine engine;
    RoutineRunner runner;
    for (int i = 0; i < count; ++i)
        runner.Start(EveryFrame());
    engine.RunFrames(1);
    for (auto _ : state)
        engine.Frame(engine.FixedDeltaTime());
    state.counters["per_routine"] = PerItem(count);
    // The routines do not end by themselves, so they are stopped here, while the engine still
    // exists.
    runner.StopAll();
}
BENCHMARK(BM_ResumeRoutineWaitingAFrame)->Arg(10000);

}  // namespace
