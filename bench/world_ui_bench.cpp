// World UI elements following their targets while the camera pans: every element gets a new
// screen position every frame.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/core/random.h"
#include "engine/engine.h"
#include "engine/engine_classes.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "framework/container/dependency_container.h"
#include "framework/framework_classes.h"
#include "framework/services/resource_provider.h"
#include "framework/services/world_ui_service.h"
#include "support/app_classes.h"

namespace {

using namespace engine;

// A frame of the engine with `state.range(0)` elements on the shipped world UI canvas, spread
// over the layers, each over a target of its own scattered over the city.
void BM_FrameFollowingWorldUIElements(benchmark::State& state) {
    ContentLibrary library(SIREN_ASSETS_DIR, siren::testing::AppClasses());
    ContentLibrary::SetCurrent(&library);
    {
        // The inner block ends before the library stops being current, so the service, factory,
        // container, resources and engine are destroyed, in reverse order of declaration, while it
        // is still set.
        Engine engine;
        kelvo::ResourceProvider resources;
        kelvo::DependencyContainer container;
        kelvo::MonoFactory factory(&container);
        kelvo::WorldUIService service(&factory, &resources);
        GameObject& eye = GameObject::Create("Camera");
        eye.GetTransform().SetPosition({0, 40, -60});
        eye.GetTransform().SetEulerAngles({35, 0, 0});
        eye.AddComponent<Camera>().IsMain = true;
        // A fixed seed scatters the targets the same way on each run, so timings can be compared.
        RandomGenerator random(5);
        const int count = static_cast<int>(state.range(0));
        std::vector<RectTransform*> rects;
        for (int i = 0; i < count; ++i) {
            GameObject& target = GameObject::Create("Target");
            target.GetTransform().SetPosition({random.Range(-50.0f, 50.0f),
                                               random.Range(0.0f, 10.0f),
                                               random.Range(-50.0f, 50.0f)});
            GameObject& element = GameObject::Create("Marker");
            rects.push_back(&element.AddComponent<RectTransform>());
            auto& ui = element.AddComponent<kelvo::WorldUI>();
            ui.PositionOffset = {0, 40, 0};
            // Even elements clamp and odd ones do not, so both settings share the measured frame.
            // The layer argument cycles through 0 to 7: with 1,000 elements, 125 go to each.
            ui.ClampPosition = i % 2 == 0;
            service.SetToWorldUICanvas(ui, &target.GetTransform(), i % 8);
        }
        // Two frames run untimed, keeping first-frame work out of the figures.
        engine.RunFrames(2);
        float shift = 0.01f;
        for (auto _ : state) {
            // The sign flips before the move, so the camera steps by -0.01, then +0.01, and swings
            // about its start instead of drifting away over a long run.
            shift = -shift;
            eye.GetTransform().Translate({shift, 0, 0});
            engine.Frame(engine.FixedDeltaTime());
        }
        if (rects.front()->AnchoredPosition() == Vector2::Zero())
            throw std::logic_error("the elements did not follow their targets");
        // Inverting the rate gives time per element: a 500 us frame with 1,000 elements reads as
        // 0.5 us.
        state.counters["per_element"] = benchmark::Counter(
            static_cast<double>(count),
            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
    // Cleared while the library is still alive, since it is a local that ends with this function.
    ContentLibrary::SetCurrent(nullptr);
}
BENCHMARK(BM_FrameFollowingWorldUIElements)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
