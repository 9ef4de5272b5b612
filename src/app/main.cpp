#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/engine_classes.h"
#include "engine/prefs/key_value_store.h"
#include "framework/framework_classes.h"
#include "framework/services/resource_provider.h"
#include "game/data/level_count.h"
#include "game/data/static_data_provider.h"
#include "game/city/city_checks.h"
#include "game/game_checks.h"
#include "game/game_classes.h"

namespace {

// Until the game and its window exist, a run is the bare engine loop, for this many frames
// when none are asked for: ten seconds of game time.
constexpr std::int64_t kDefaultFrames = 910;

// The scene every run starts with, when the content has it.
constexpr const char* kFirstScene = "Boot";

int Validate(engine::ContentLibrary& library) {
    std::vector<std::string> errors = library.ValidateAll(game::CheckContentTree);
    // Every file reads; now the tables the static data checks as a whole. With a broken file
    // the provider would only stop at that file again.
    if (errors.empty()) {
        try {
            kelvo::ResourceProvider resources;
            game::StaticDataProvider data(&resources);
            for (std::string& problem : game::CheckCityStaticData(data))
                errors.push_back(std::move(problem));
        } catch (const engine::ContentError& e) {
            errors.push_back(e.what());
        }
    }
    for (const std::string& error : errors)
        std::fprintf(stderr, "%s\n", error.c_str());
    if (!errors.empty()) {
        std::fprintf(stderr, "%zu content error%s in %s\n", errors.size(),
                     errors.size() == 1 ? "" : "s", library.Root().string().c_str());
        return 1;
    }
    std::printf("No content errors in %s\n", library.Root().string().c_str());
    return 0;
}

// Headless runs are simulations: they keep progress in memory unless a save file is named.
std::unique_ptr<engine::KeyValueStore> OpenSaves(const app::CommandLine& options) {
    if (!options.save && options.headless)
        return engine::KeyValueStore::InMemory();
    const std::filesystem::path file =
        options.save ? std::filesystem::path(*options.save) : engine::DefaultSavePath();
    auto store = engine::KeyValueStore::Open(file);
    if (const auto& moved = store->MovedAsideTo()) {
        std::printf(
            "Siren City: the save file %s could not be read. It was kept as %s and the game "
            "starts afresh.\n",
            file.string().c_str(), moved->string().c_str());
    }
    return store;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParsedCommandLine parsed = app::ParseCommandLine(args);
    if (!parsed.options) {
        std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        std::fputc('\n', parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    const app::CommandLine& options = *parsed.options;

    try {
        const std::filesystem::path assets =
            options.assets ? std::filesystem::path(*options.assets) : SIREN_ASSETS_DIR;
        if (!std::filesystem::is_directory(assets)) {
            throw std::runtime_error("the content folder " + assets.string() + " does not exist");
        }
        engine::RegisterEngineClasses(engine::ClassRegistry::Global());
        kelvo::RegisterFrameworkClasses(engine::ClassRegistry::Global());
        game::RegisterGameClasses(engine::ClassRegistry::Global());
        game::ReadLevelCountFromProgress();
        // The library outlives the engine: objects going away at the end may still read assets.
        engine::ContentLibrary library(assets);
        engine::ContentLibrary::SetCurrent(&library);

        engine::EngineOptions engineOptions;
        engineOptions.seed = options.seed.value_or(1);

        if (options.validate) {
            engine::Engine engine(engineOptions);
            return Validate(library);
        }

        const std::unique_ptr<engine::KeyValueStore> saves = OpenSaves(options);
        engine::KeyValueStore::SetCurrent(saves.get());
        engine::Engine engine(engineOptions);
        library.RegisterScenes(engine.GetScenes());
        engine::HeadlessBackend backend(engine.FixedDeltaTime(), options.realtime);
        // Start-up is the content's own: the first scene builds the game root and its boot
        // list does the rest.
        const std::vector<std::string> scenes = library.SceneNames();
        if (std::find(scenes.begin(), scenes.end(), kFirstScene) != scenes.end())
            engine.GetScenes().LoadAsync(kFirstScene, engine::LoadSceneMode::Single);

        if (!options.headless) {
            std::printf("Siren City: there is no window yet, so the engine runs headless.\n");
        }
        const std::int64_t frames = engine.Run(backend, options.frames.value_or(kDefaultFrames));
        std::printf(
            "Siren City: the game itself is not built yet; ran %lld engine frames headless "
            "(%.2f s of game time, seed %llu).\n",
            static_cast<long long>(frames), engine.GetClock().TimeSinceStart(),
            static_cast<unsigned long long>(engineOptions.seed));
    } catch (const std::exception& e) {
        engine::Log::Error("{}", e.what());
        return 1;
    }
    return 0;
}
