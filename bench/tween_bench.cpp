// Per-frame cost of the tween step at the game's load: 1,250 tweens and 312 sequences of three
// tweens each. Every tween lasts far longer than the run, so none finishes while measured.
// "allocs_per_frame" counts global operator new calls during the measured frames.
#include <benchmark/benchmark.h>

#include <vector>

#include "allocation_counter.h"

#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"

namespace {

using namespace engine;

constexpr float kLong = 1.0e6f;  // seconds: outlasts any run

// Half float tweens, half world-position tweens on root objects.
void MakeTweens(int count, std::vector<float>& values) {
    values.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            float* v = &values[static_cast<std::size_t>(i)];
            Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, kLong);
        } else {
            Transform& t = GameObject::Create("mover").GetTransform();
            Tweens::Move(t, {100, 50, 0}, kLong).SetEase(Ease::OutBack);
        }
    }
}

// Three tweens each: a local move with a scale joined to it, then a float.
void MakeSequences(int count, std::vector<float>& values) {
    values.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Transform& t = GameObject::Create("sequenced").GetTransform();
        float* v = &values[static_cast<std::size_t>(i)];
        Tweens::NewSequence()
            .Append(Tweens::MoveLocal(t, {0, 10, 0}, kLong))
            .Join(Tweens::Scale(t, {2, 2, 2}, kLong).SetEase(Ease::OutQuart))
            .Append(Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, kLong))
            .AppendCallback([] {});
    }
}

void Measure(benchmark::State& state, Engine& engine, int tweens) {
    engine.RunFrames(2);  // every tween started and its start value read
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state)
        engine.Frame(engine.FixedDeltaTime());
    const std::size_t allocations = bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["active"] = static_cast<double>(engine.System<TweenSystem>().ActiveCount());
    state.counters["tweens"] = tweens;
}

// 1,250 tweens on their own plus 312 sequences of 3: 2,186 tweens in all.
void BM_TweenFrame_1250TweensAnd312SequencesOnTop(benchmark::State& state) {
    Engine engine;
    Tweens::SetCapacity(1250 + 312 * 3, 312);
    std::vector<float> values, sequenced;
    MakeTweens(1250, values);
    MakeSequences(312, sequenced);
    Measure(state, engine, 1250 + 312 * 3);
}
BENCHMARK(BM_TweenFrame_1250TweensAnd312SequencesOnTop)->Unit(benchmark::kMicrosecond);

// 1,250 tweens in all: 314 on their own and 936 inside the 312 sequences.
void BM_TweenFrame_1250TweensIncluding312Sequences(benchmark::State& state) {
    Engine engine;
    Tweens::SetCapacity(1250, 312);
    std::vector<float> values, sequenced;
    MakeTweens(1250 - 312 * 3, values);
    MakeSequences(312, sequenced);
    Measure(state, engine, 1250);
}
BENCHMARK(BM_TweenFrame_1250TweensIncluding312Sequences)->Unit(benchmark::kMicrosecond);

// The engine's frame with no tweens, to set the figures above against.
void BM_TweenFrame_Empty(benchmark::State& state) {
    Engine engine;
    Tweens::SetCapacity(1250, 312);
    Measure(state, engine, 0);
}
BENCHMARK(BM_TweenFrame_Empty)->Unit(benchmark::kMicrosecond);

}  // namespace
