// Playing sound effects on the shipped sounds. Figures are per Play.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>

#include "engine/content/content_library.h"
#include "engine/engine.h"
#include "engine/engine_classes.h"
#include "engine/scene/game_object.h"
#include "framework/framework_classes.h"
#include "framework/services/audio_player.h"
#include "framework/services/coroutine_runner.h"
#include "framework/services/resource_provider.h"
#include "support/app_classes.h"

namespace {

using namespace kelvo;

constexpr int kKinds = 12;

// Each iteration starts all twelve kinds in one frame, each one not yet played in it, and is
// timed alone; then the sounds are stopped and a frame (untimed) takes the sources back, so
// the pool never grows. The time is the burst's divided by twelve.
void BM_PlayAKindNotYetPlayedThisFrame(benchmark::State& state) {
    engine::ContentLibrary library(SIREN_ASSETS_DIR, siren::testing::AppClasses());
    engine::ContentLibrary::SetCurrent(&library);
    {
        engine::Engine engine;
        auto& runner = engine::GameObject::Create("Runner").AddComponent<CoroutineRunner>();
        runner.Construct();
        ResourceProvider resources;
        AudioPlayer audio(&resources, &runner);
        audio.CreateAudioSourcePool(kKinds);
        std::array<engine::Ref<AudioInstance>, kKinds> started;
        for (auto _ : state) {
            const auto begin = std::chrono::steady_clock::now();
            for (int k = 0; k < kKinds; ++k)
                started[k] = audio.Play(static_cast<AudioDataType>(k + 1));
            const auto end = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(end - begin).count() / kKinds);
            for (const auto& source : started) {
                if (!source) {
                    state.SkipWithError("a kind did not play");
                    break;
                }
                source->Stop();
            }
            engine.Frame(engine.FixedDeltaTime());
        }
    }
    engine::ContentLibrary::SetCurrent(nullptr);
}
// A short minimum: every timed burst comes with an untimed frame twenty times as long.
BENCHMARK(BM_PlayAKindNotYetPlayedThisFrame)->UseManualTime()->MinTime(0.05);

}  // namespace
