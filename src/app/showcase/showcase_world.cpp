/*
 * Builds a whole engine around one content folder, runs its single scene and turns it into draw
 * lists and images. The constructor wires the parts up and requests the scene, RunFrames advances
 * it, and Build, Draw and Render share the last draw list. The content library and key-value store
 * are set as the process's current ones meanwhile.
 */
#include "app/showcase/showcase_world.h"

#include <stdexcept>

#include "app/showcase/showcase_classes.h"
#include "engine/backend/raster/raster_fonts.h"
#include "engine/draw/draw_list_builder.h"
#include "engine/engine_classes.h"
#include "engine/render/screen.h"
#include "framework/framework_classes.h"
#include "game/game_classes.h"

namespace app {

ShowcaseWorld::ShowcaseWorld(const std::filesystem::path& folder) {
    engine::RegisterEngineClasses(_classes);
    kelvo::RegisterFrameworkClasses(_classes);
    game::RegisterGameClasses(_classes);
    RegisterShowcaseClasses(_classes);
    // The library is given the registry, so all four sets of classes are registered first.
    _library = std::make_unique<engine::ContentLibrary>(folder, _classes);
    engine::ContentLibrary::SetCurrent(_library.get());
    _store = engine::KeyValueStore::InMemory();
    engine::KeyValueStore::SetCurrent(_store.get());
    _backend = std::make_unique<engine::HeadlessBackend>();
    _engine = std::make_unique<engine::Engine>();
    _engine->SetBackend(*_backend);
    _library->RegisterScenes(_engine->GetScenes());
    const auto scenes = _library->SceneNames();
    if (scenes.size() != 1)
        throw std::runtime_error("the showcase folder " + folder.string() + " holds " +
                                 std::to_string(scenes.size()) + " scenes, not one");
    _engine->GetScenes().LoadAsync(scenes.front(), engine::LoadSceneMode::Single);
}

ShowcaseWorld::~ShowcaseWorld() {
    // Renderers and engine go first, while the backend, store and library they were set up with
    // still exist. The current pointers are cleared before the members they point to are
    // destroyed.
    _renderers.clear();
    _engine.reset();
    engine::KeyValueStore::SetCurrent(nullptr);
    engine::ContentLibrary::SetCurrent(nullptr);
}

void ShowcaseWorld::RunFrames(std::int64_t count) {
    _engine->Run(count);
}

const engine::DrawList& ShowcaseWorld::Build(int width, int height) {
    engine::Screen& screen = engine::Screen::Current();
    const int w = screen.Width(), h = screen.Height();
    screen.SetSize(width, height);
    engine::DrawSettings settings;
    settings.width = width;
    settings.height = height;
    engine::BuildDrawList(_list, _backend->GetFonts(), settings);
    screen.SetSize(w, h);
    return _list;
}

void ShowcaseWorld::Draw() {
    // The size comes from the list, so Build has to run first. A new size gets an empty slot here,
    // filled just below.
    auto& renderer = _renderers[{_list.width, _list.height}];
    if (!renderer) {
        renderer = std::make_unique<engine::OffscreenRenderer>(
            _list.width, _list.height, dynamic_cast<engine::RasterFonts&>(_backend->GetFonts()));
    }
    renderer->Draw(_list);
}

engine::RgbaImage ShowcaseWorld::Render(int width, int height) {
    Build(width, height);
    Draw();
    return engine::Capture(*_renderers[{width, height}]);
}

}  // namespace app
