// Building the frame's draw list, and laying text out. Budgets: 1,000 UI elements on three
// canvases in 60 us; the 3D part at 6,000 triangles in 1.5 ms; wrapping and measuring a
// 200-character text again in 20 us.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "engine/backend/draw_list.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/draw/draw_list_builder.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;

void Place(GameObject& object, float x, float y, float w, float h) {
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 0});
    rect.SetAnchoredPosition({x, y});
    rect.SetSizeDelta({w, h});
}

// Three canvases of panels, each panel a faded group of an image and a short label: 1,000
// elements, half images and half texts, every text a different one.
void DrawListOf1000UiElements(benchmark::State& state, bool toggle) {
    Engine engine;
    std::int64_t elements = 0;
    for (int c = 0; c < 3; ++c) {
        GameObject& root = GameObject::Create("Canvas");
        root.AddComponent<Canvas>().SortOrder = c;
        GameObject& panel = GameObject::Create("Panel", &root);
        Place(panel, 0, 0, 1080, 1920);
        panel.AddComponent<CanvasGroup>().SetAlpha(0.9f);
        for (int i = 0; elements < 1000 && i < 167; ++i) {
            GameObject& image = GameObject::Create("Image", &panel);
            Place(image, static_cast<float>(i % 10) * 108, static_cast<float>(i / 10) * 110, 100,
                  100);
            image.AddComponent<Image>().Color = Color(0.2f, 0.7f, 0.3f);
            GameObject& label = GameObject::Create("Label", &image);
            Place(label, 0, 0, 100, 40);
            Text& text = label.AddComponent<Text>();
            text.FontSize = 24;
            text.SetText(std::to_string(c * 1000 + i) + "K");
            elements += 2;
        }
    }
    engine.RunFrames(1);
    DrawList list;
    FontDevice& fonts = engine.GetBackend().GetFonts();
    BuildDrawList(list, fonts);  // the first: layouts and the tree are found here
    if (list.commands.size() < 500)
        throw std::logic_error("the scene draws less than it should");
    GameObject& elsewhere = GameObject::Create("Elsewhere");
    bool on = true;
    for (auto _ : state) {
        if (toggle)
            elsewhere.SetActive(on = !on);
        BuildDrawList(list, fonts);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["triangles"] = static_cast<double>(list.TriangleCount());
}
void BM_DrawListOf1000UiElementsOn3Canvases(benchmark::State& state) {
    DrawListOf1000UiElements(state, false);
}
BENCHMARK(BM_DrawListOf1000UiElementsOn3Canvases)->Unit(benchmark::kMicrosecond);

// The same after an object somewhere else turned on or off: the canvases' trees are found
// again.
void BM_DrawListOf1000UiElementsAfterAToggle(benchmark::State& state) {
    DrawListOf1000UiElements(state, true);
}
BENCHMARK(BM_DrawListOf1000UiElementsAfterAToggle)->Unit(benchmark::kMicrosecond);

// A grid of 1,015 boxes under a camera pitched down, three faces of most in view: 6,000
// triangles to project, clip, shade and sort.
void BM_WorldPassOf6000Triangles(benchmark::State& state) {
    Engine engine;
    GameObject& eye = GameObject::Create("Camera");
    Camera& camera = eye.AddComponent<Camera>();
    camera.SetFieldOfView(38);
    eye.GetTransform().SetPosition({-30, 110, -110});
    eye.GetTransform().LookAt({15, 0, 15});
    Material wall;
    for (int i = 0; i < 1015; ++i) {
        GameObject& box = GameObject::Create("House");
        box.GetTransform().SetPosition(
            {static_cast<float>(i % 32) * 1.6f, 0.5f, static_cast<float>(i / 32) * 1.6f});
        MeshRenderer& r = box.AddComponent<MeshRenderer>();
        r.Materials.push_back(&wall);
    }
    engine.RunFrames(1);
    DrawList list;
    DrawSettings settings;
    settings.width = 1080;
    settings.height = 1920;
    for (auto _ : state) {
        list.Clear();
        BuildWorldPass(list, camera, settings);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["triangles"] = static_cast<double>(list.TriangleCount());
}
BENCHMARK(BM_WorldPassOf6000Triangles)->Unit(benchmark::kMicrosecond);

// 200 characters of rich text with a colour span and an icon, wrapped in a popup's width and
// measured with the shipped font, after the first time.
void BM_WrapAndMeasure200Characters(benchmark::State& state) {
    Engine engine;
    TextMeasurer& measurer = CurrentTextMeasurer();
    const std::string text =
        "Arrest the <color=#FF8E17>Night Owl</color> gang before they leave the harbour "
        "district: collect evidence at every crime scene, send your fastest cars, and earn "
        "<sprite=44> 12.3K for the whole city!!";
    const std::vector<TextRun> runs = ParseRichText(text);
    TextLayoutStyle style;
    style.fontSize = 36;
    TextLayout layout = measurer.Layout(runs, style, {700, 400});
    for (auto _ : state) {
        layout = measurer.Layout(runs, style, {700, 400});
        benchmark::DoNotOptimize(layout.pieces.data());
    }
    state.counters["characters"] = static_cast<double>(text.size());
    state.counters["lines"] = layout.lines;
}
BENCHMARK(BM_WrapAndMeasure200Characters)->Unit(benchmark::kMicrosecond);

}  // namespace
