#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

#include "engine/backend/draw_list.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/raster/draw_list_executor.h"
#include "engine/backend/raster/png_image.h"
#include "engine/content/class_registry.h"
#include "engine/content/content_library.h"
#include "engine/engine.h"
#include "engine/prefs/key_value_store.h"

namespace app {

// The showcase scene running headless in this process, as `siren-city --headless --assets
// <folder>` runs it: the app's classes, fixed frames, seed 1, progress in memory. One at a time
// (it owns the process's engine).
class ShowcaseWorld {
public:
    explicit ShowcaseWorld(const std::filesystem::path& folder);
    ~ShowcaseWorld();
    ShowcaseWorld(const ShowcaseWorld&) = delete;
    ShowcaseWorld& operator=(const ShowcaseWorld&) = delete;

    engine::Engine& GetEngine() { return *_engine; }
    engine::HeadlessBackend& Backend() { return *_backend; }
    // Frames through the backend, as a run has them (input from Backend().Input() included).
    void RunFrames(std::int64_t count);

    // The draw list of the scene as it stands, for a screen of width x height pixels (the
    // canvases scale to it); the screen goes back to the backend's size afterwards.
    const engine::DrawList& Build(int width, int height);
    // Build, then draw on an offscreen software renderer of that size (kept between calls).
    engine::RgbaImage Render(int width, int height);
    // Drawing only, of the last list built.
    void Draw();

private:
    engine::ClassRegistry _classes;
    std::unique_ptr<engine::ContentLibrary> _library;
    std::unique_ptr<engine::KeyValueStore> _store;
    std::unique_ptr<engine::HeadlessBackend> _backend;
    std::unique_ptr<engine::Engine> _engine;
    engine::DrawList _list;
    std::map<std::pair<int, int>, std::unique_ptr<engine::OffscreenRenderer>> _renderers;
};

}  // namespace app
