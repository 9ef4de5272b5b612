// The showcase frame (the city of boxes, wedges and cylinders, about 300 widgets): building
// its draw list, and drawing it on the software rasteriser at the window's 540 x 960 and at
// the logical 1080 x 1920. Textures are warm, as in play (the first frame rasterises them).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/showcase/showcase_world.h"

namespace {

const std::filesystem::path kShowcase =
    std::filesystem::path(SIREN_TEST_DATA_DIR) / "showcase";

void ShowcaseBuild(benchmark::State& state) {
    app::ShowcaseWorld world(kShowcase);
    world.RunFrames(91);
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(world.Build(width, height).vertices.data());
    const engine::DrawList& list = world.Build(width, height);
    state.counters["triangles"] = static_cast<double>(list.TriangleCount());
    state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(ShowcaseBuild)->Args({1080, 1920})->Unit(benchmark::kMillisecond);

void ShowcaseDraw(benchmark::State& state) {
    app::ShowcaseWorld world(kShowcase);
    world.RunFrames(91);
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    world.Build(width, height);
    world.Draw();  // textures made once, as the loading screen would
    for (auto _ : state)
        world.Draw();
}
BENCHMARK(ShowcaseDraw)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

}  // namespace
