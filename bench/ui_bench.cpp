// Routing the pointer through the UI: a press and its release among 500 widgets. Figures are
// per press and release, frames included.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <vector>

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event_system.h"

namespace {

using namespace engine;

constexpr int kCanvases = 4;
constexpr int kColumns = 20;
constexpr int kRows = 25;  // 500 buttons, each an image and a button
constexpr float kCellWidth = 1080.0f / kColumns;
constexpr float kCellHeight = 1920.0f / kRows;

void Stretch(RectTransform& rect) {
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
}

// Four canvases, each with a full-screen backdrop that lets presses through and a panel of
// 125 buttons; the buttons of the canvases interleave on a grid covering the screen. The
// press lands on the first button of the lowest canvas: last in drawing order among those
// near it, and the last a top-down walk would reach.
struct Hud {
    Hud() {
        for (int c = 0; c < kCanvases; ++c) {
            GameObject& root = GameObject::Create("Canvas");
            root.AddComponent<Canvas>().SortOrder = c;
            GameObject& backdrop = GameObject::Create("Backdrop", &root);
            Stretch(backdrop.AddComponent<RectTransform>());
            backdrop.AddComponent<Image>().RaycastTarget = false;
            GameObject& panel = GameObject::Create("Panel", &root);
            Stretch(panel.AddComponent<RectTransform>());
            panels[c] = &panel;
        }
        for (int i = 0; i < kColumns * kRows; ++i) {
            GameObject& object = GameObject::Create("Button", panels[i % kCanvases]);
            RectTransform& rect = object.AddComponent<RectTransform>();
            rect.SetAnchors({0, 0}, {0, 0});
            rect.SetPivot({0, 0});
            rect.SetAnchoredPosition({static_cast<float>(i % kColumns) * kCellWidth,
                                      static_cast<float>(i / kColumns) * kCellHeight});
            rect.SetSizeDelta({kCellWidth - 4, kCellHeight - 4});
            object.AddComponent<Image>();
            Button& button = object.AddComponent<Button>();
            if (i == 0) {
                target = &button;
                button.OnClick.Add([this] { ++clicks; });
            }
        }
    }
    GameObject* panels[kCanvases] = {};
    Button* target = nullptr;
    std::int64_t clicks = 0;
    const Vector2 point{kCellWidth / 2, kCellHeight / 2};
};

void Check(const Hud& hud, std::int64_t expected) {
    if (hud.clicks != expected)
        throw std::logic_error("the press did not reach the button it was meant for");
}

// A press in one frame, its release in the next.
void PressAndRelease(Engine& engine, InputSystem& input, Vector2 point) {
    input.QueuePress(point);
    engine.Frame(engine.FixedDeltaTime());
    input.QueueRelease(point);
    engine.Frame(engine.FixedDeltaTime());
}

void BM_PressAndReleaseAmong500Widgets(benchmark::State& state) {
    Engine engine;
    Hud hud;
    InputSystem& input = engine.System<InputSystem>();
    engine.RunFrames(2);
    for (auto _ : state) {
        PressAndRelease(engine, input, hud.point);
    }
    Check(hud, static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_PressAndReleaseAmong500Widgets);

void BM_TapInOneFrameAmong500Widgets(benchmark::State& state) {
    Engine engine;
    Hud hud;
    InputSystem& input = engine.System<InputSystem>();
    engine.RunFrames(2);
    for (auto _ : state) {
        input.QueuePress(hud.point);
        input.QueueRelease(hud.point);
        engine.Frame(engine.FixedDeltaTime());
    }
    Check(hud, static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_TapInOneFrameAmong500Widgets);

// The two frames alone, with the same widgets and no input: the share of the figures above
// that is not routing.
void BM_TwoFramesWithoutInputAmong500Widgets(benchmark::State& state) {
    Engine engine;
    Hud hud;
    engine.System<UiEventSystem>();
    engine.RunFrames(2);
    for (auto _ : state) {
        engine.Frame(engine.FixedDeltaTime());
        engine.Frame(engine.FixedDeltaTime());
    }
}
BENCHMARK(BM_TwoFramesWithoutInputAmong500Widgets);

// A widget moves before every press: the cached rectangles are recomputed each time.
void BM_PressAndReleaseAfterAMoveAmong500Widgets(benchmark::State& state) {
    Engine engine;
    Hud hud;
    InputSystem& input = engine.System<InputSystem>();
    RectTransform& moving = *hud.panels[3]->Child(7).GetComponent<RectTransform>();
    engine.RunFrames(2);
    float x = 0;
    for (auto _ : state) {
        x = x == 0 ? 1.0f : 0.0f;
        moving.SetAnchoredPosition({x, 500});
        PressAndRelease(engine, input, hud.point);
    }
    Check(hud, static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_PressAndReleaseAfterAMoveAmong500Widgets);

// A widget is switched off or on before every press: the cached tree is rebuilt each time.
void BM_PressAndReleaseAfterAToggleAmong500Widgets(benchmark::State& state) {
    Engine engine;
    Hud hud;
    InputSystem& input = engine.System<InputSystem>();
    GameObject& toggled = hud.panels[2]->Child(9);
    engine.RunFrames(2);
    for (auto _ : state) {
        toggled.SetActive(!toggled.ActiveSelf());
        PressAndRelease(engine, input, hud.point);
    }
    Check(hud, static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_PressAndReleaseAfterAToggleAmong500Widgets);

// The drawn corners of all 500 buttons, each worked out from scratch through its parents, as
// the draw list asks for them.
void BM_DrawnCornersOf500Widgets(benchmark::State& state) {
    Engine engine;
    Hud hud;
    engine.RunFrames(2);
    std::vector<RectTransform*> rects;
    for (GameObject* panel : hud.panels) {
        for (std::size_t i = 0; i < panel->ChildCount(); ++i)
            rects.push_back(panel->Child(i).GetComponent<RectTransform>());
    }
    float sum = 0;
    for (auto _ : state) {
        for (const RectTransform* rect : rects)
            sum += rect->DrawnCorners()[2].x;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["per_widget"] = benchmark::Counter(
        static_cast<double>(rects.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawnCornersOf500Widgets);

// The same corners from a walk down each canvas, each object's frame made from its parent's.
void BM_DrawnCornersOf500WidgetsWalkingDown(benchmark::State& state) {
    Engine engine;
    Hud hud;
    engine.RunFrames(2);
    float sum = 0;
    for (auto _ : state) {
        for (GameObject* panel : hud.panels) {
            const UiFrame canvas = FrameOf(*panel->Parent());
            const UiFrame inside = ChildFrame(&canvas, *panel);
            for (std::size_t i = 0; i < panel->ChildCount(); ++i)
                sum += DrawnCorners(ChildFrame(&inside, panel->Child(i)))[2].x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["per_widget"] = benchmark::Counter(
        static_cast<double>(kColumns * kRows),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawnCornersOf500WidgetsWalkingDown);

}  // namespace
