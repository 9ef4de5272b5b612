#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/showcase/showcase_classes.h"
#include "app/sprite_warmup.h"
#include "app/start_failure.h"
#include "app/ui_dump.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/draw/frame_presenter.h"
#include "engine/engine.h"
#include "engine/engine_classes.h"
#include "engine/prefs/key_value_store.h"
#include "framework/boot/bootstrap_game.h"
#include "framework/framework_classes.h"
#include "framework/services/resource_provider.h"
#include "game/autoplay/autoplay.h"
#include "game/boot/game_instructions.h"
#include "game/data/level_count.h"
#include "game/data/static_data_provider.h"
#include "game/city/city_checks.h"
#include "game/game_checks.h"
#include "game/game_classes.h"

namespace {

// A headless run without --frames plays this many frames: ten seconds of game time. A window
// runs until it is closed.
constexpr std::int64_t kDefaultHeadlessFrames = 910;

// The scene every run starts with, when the content has it; content without one (a test
// scene) starts with its only scene.
constexpr const char* kFirstScene = "Boot";

std::optional<std::string> FirstScene(const std::vector<std::string>& scenes) {
    if (std::find(scenes.begin(), scenes.end(), kFirstScene) != scenes.end())
        return kFirstScene;
    if (scenes.size() == 1)
        return scenes.front();
    return std::nullopt;
}

// SIGUSR1 asks a running game for a fresh UI dump, SIGUSR2 for a numbered screenshot; both
// are written at the end of the next frame.
volatile std::sig_atomic_t g_dumpRequested = 0;
volatile std::sig_atomic_t g_screenshotRequested = 0;

extern "C" void OnDumpRequest(int) {
    g_dumpRequested = 1;
}

extern "C" void OnScreenshotRequest(int) {
    g_screenshotRequested = 1;
}

// A picture taken on request while the game runs: FILE's name with the frame number added
// ("shot.png" -> "shot-1234.png"), so the screenshot asked for at the end still comes.
void TakeNumberedScreenshot(engine::FramePresenter& presenter, const std::filesystem::path& file,
                            std::optional<std::int64_t> frame) {
    const bool endStillDue = presenter.ScreenshotPending();
    std::filesystem::path numbered = file;
    numbered.replace_filename(file.stem().string() + "-" +
                              std::to_string(engine::Time::FrameCount()) +
                              file.extension().string());
    presenter.RequestScreenshot(numbered, std::nullopt);
    presenter.SaveNow();
    if (endStillDue)
        presenter.RequestScreenshot(file, frame);
}

// The window, or headless: as asked, or a window when a display is there. Null with the
// reason in `why` when a window was asked for and cannot be opened.
std::unique_ptr<engine::Backend> MakeBackend(const app::CommandLine& options,
                                             const engine::EngineOptions& engineOptions,
                                             std::string& why) {
    if (options.backend != app::BackendChoice::Headless) {
        engine::WindowOptions window;
        window.fixedStep = options.fixedStep;
        window.width = options.windowWidth;
        window.height = options.windowHeight;
        window.letterKeys = options.dev;
        try {
            return std::make_unique<engine::SdlWindowBackend>(window);
        } catch (const std::runtime_error& e) {
            if (options.backend == app::BackendChoice::Window) {
                why = e.what();
                return nullptr;
            }
            std::printf("Siren City: %s; the game runs headless.\n", e.what());
        }
    }
    return std::make_unique<engine::HeadlessBackend>(engineOptions.fixedDeltaTime,
                                                     options.realtime);
}

// Peak resident memory of this process so far, in MiB; 0 where the system does not say.
double PeakResidentMiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    double kib = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmHWM: %lf kB", &kib) == 1)
            break;
    }
    std::fclose(status);
    return kib / 1024;
}

// The Render stage (building the draw list, drawing, presenting), timed frame by frame.
struct RenderTimes {
    std::chrono::steady_clock::time_point began;
    std::vector<double> seconds;
};

void PrintStats(engine::Backend& backend, const RenderTimes& times,
                std::chrono::system_clock::time_point mainBegan) {
    std::vector<double> sorted = times.seconds;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double share) {
        return sorted.empty() ? 0.0
                              : sorted[std::min(sorted.size() - 1,
                                                static_cast<std::size_t>(share * sorted.size()))];
    };
    double total = 0;
    for (double s : sorted)
        total += s;
    const double mean = sorted.empty() ? 0 : total / static_cast<double>(sorted.size());
    std::printf("stats: frames %zu, render stage mean %.2f ms, median %.2f ms, p95 %.2f ms, max "
                "%.2f ms\n",
                sorted.size(), mean * 1e3, at(0.5) * 1e3, at(0.95) * 1e3,
                sorted.empty() ? 0.0 : sorted.back() * 1e3);
    if (auto* window = dynamic_cast<engine::SdlWindowBackend*>(&backend)) {
        engine::SdlDisplay& display = window->Window();
        const double perPresent = display.PresentCount() > 0
                                      ? display.PresentSeconds() / double(display.PresentCount())
                                      : 0.0;
        std::printf("stats: renderer %s%s, window %.0fx%.0f, draw and present mean %.2f ms, max "
                    "%.2f ms\n",
                    display.RendererName().c_str(), display.Software() ? " (software)" : "",
                    display.WindowSize().x, display.WindowSize().y, perPresent * 1e3,
                    display.LongestPresent() * 1e3);
        const engine::DrawListExecutor& executor = display.Executor();
        std::printf("stats: sprite textures %zu (%.1f MiB), text textures %zu (%.1f MiB)\n",
                    executor.SpriteTextureCount(),
                    static_cast<double>(executor.SpriteTextureBytes()) / (1 << 20),
                    executor.TextTextureCount(),
                    static_cast<double>(executor.TextTextureBytes()) / (1 << 20));
        if (const auto first = display.FirstPresent()) {
            const double unix =
                std::chrono::duration<double>(first->time_since_epoch()).count();
            std::printf("stats: first frame presented at %.6f (unix time), %.1f ms after main "
                        "began\n",
                        unix, std::chrono::duration<double>(*first - mainBegan).count() * 1e3);
        }
    }
    std::printf("stats: peak resident memory %.1f MiB\n", PeakResidentMiB());
}

// Engine screen points to window points: the window's letterbox, or headless the screen
// itself from its top-left.
app::UiDump Dump(engine::Backend& backend) {
    if (auto* window = dynamic_cast<engine::SdlWindowBackend*>(&backend)) {
        engine::SdlDisplay& display = window->Window();
        return app::CollectUiDump([&](engine::Vector2 p) { return display.EngineToWindow(p); },
                                  display.WindowSize());
    }
    const auto height = static_cast<float>(backend.GetDisplay().Height());
    return app::CollectUiDump([height](engine::Vector2 p) { return engine::Vector2{p.x, height - p.y}; },
                              {static_cast<float>(backend.GetDisplay().Width()), height});
}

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
std::unique_ptr<engine::KeyValueStore> OpenSaves(const app::CommandLine& options, bool headless) {
    if (!options.save && headless)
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

// The bot's run: the timeline written as it grows, the milestones printed at the end.
class AutoplayRun {
public:
    // Throws when the report cannot be written.
    explicit AutoplayRun(const app::CommandLine& options)
        : _bot([] {
              kelvo::IGame* game = kelvo::BootstrapGame::Game();
              return game ? game->DependencyContainer() : nullptr;
          }) {
        if (options.report) {
            _report = std::fopen(options.report->c_str(), "w");
            if (!_report) {
                throw std::runtime_error("the report " + *options.report +
                                         " cannot be written: " + std::strerror(errno));
            }
            game::WriteAutoplayCsvHeader(_report);
            _bot.OnRow = [this](const game::AutoplayRow& row) {
                game::WriteAutoplayCsvRow(_report, row);
            };
        }
    }
    ~AutoplayRun() {
        if (_report)
            std::fclose(_report);
    }
    AutoplayRun(const AutoplayRun&) = delete;
    AutoplayRun& operator=(const AutoplayRun&) = delete;

    game::Autoplay& Bot() { return _bot; }

    void PrintMilestones(double seconds) const {
        for (const game::AutoplayMilestone& m : _bot.Milestones()) {
            std::printf("autoplay: %s  city %d: %s\n", game::ClockText(m.time).c_str(), m.city,
                        m.what.c_str());
        }
        const std::string city = _bot.CitySummary();
        if (!city.empty())
            std::printf("autoplay: at the end, %s\n", city.c_str());
        const double hour = std::min(seconds, 3600.0);
        const auto [quiet, from] = _bot.LongestQuietStretch(0, hour);
        std::printf("autoplay: longest stretch without a new car, district, upgrade or booster in "
                    "the first %s: %.0f s from %s\n",
                    game::ClockText(hour).c_str(), quiet, game::ClockText(from).c_str());
        std::printf("autoplay: %d purchases, %d tips tapped, %d boosters activated in %s of game "
                    "time\n",
                    _bot.Purchases(), _bot.TipsTapped(), _bot.BoostersActivated(),
                    game::ClockText(seconds).c_str());
    }

private:
    game::Autoplay _bot;
    std::FILE* _report = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    const auto mainBegan = std::chrono::system_clock::now();
    // Before anything slow: a tool may ask for a dump as soon as the window shows.
    std::signal(SIGUSR1, OnDumpRequest);
    std::signal(SIGUSR2, OnScreenshotRequest);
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
        game::BI_RegisterSceneServices::DeveloperShortcuts = options.dev;
        app::RegisterShowcaseClasses(engine::ClassRegistry::Global());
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

        std::string why;
        // The devices outlive the engine: its objects stop their sounds as they go.
        const std::unique_ptr<engine::Backend> backend = MakeBackend(options, engineOptions, why);
        if (!backend) {
            std::fprintf(stderr, "Siren City: %s\n", why.c_str());
            return 1;
        }
        const bool windowed = dynamic_cast<engine::SdlWindowBackend*>(backend.get()) != nullptr;
        const std::unique_ptr<engine::KeyValueStore> saves = OpenSaves(options, !windowed);
        engine::KeyValueStore::SetCurrent(saves.get());
        engine::Engine engine(engineOptions);
        engine.SetBackend(*backend);
        library.RegisterScenes(engine.GetScenes());
        // Start-up is the content's own: the first scene builds the game root and its boot
        // list does the rest.
        if (const auto first = FirstScene(library.SceneNames()))
            app::StopIfLoadFails(
                engine, engine.GetScenes().LoadAsync(*first, engine::LoadSceneMode::Single));

        // Each time the loaded scenes change, the window rasterises every sprite they may show
        // before their first frame is drawn.
        // (Hooks are copied when they run: what they keep lives out here.)
        std::vector<engine::Scene*> warmedScenes;
        if (auto* window = dynamic_cast<engine::SdlWindowBackend*>(backend.get())) {
            engine.AddStageHook(engine::FrameStage::Render, [window, &warmedScenes] {
                auto loaded = engine::SceneManager::Current().LoadedScenes();
                if (loaded == warmedScenes)
                    return;
                warmedScenes = std::move(loaded);
                window->Window().Executor().PrepareSprites(app::SpritesOfLoadedScenes());
            });
        }
        RenderTimes renderTimes;
        if (options.stats) {
            engine.AddStageHook(engine::FrameStage::Render, [&] {
                renderTimes.began = std::chrono::steady_clock::now();
            });
        }
        auto& presenter = engine.System<engine::FramePresenter>();
        if (options.stats) {
            engine.AddStageHook(engine::FrameStage::Render, [&] {
                renderTimes.seconds.push_back(std::chrono::duration<double>(
                                                  std::chrono::steady_clock::now() -
                                                  renderTimes.began)
                                                  .count());
            });
        }
        // The bot presses where input is delivered, before the frame's updates; --seconds ends
        // the run once that much game time has passed.
        std::unique_ptr<AutoplayRun> autoplay;
        if (options.autoplay)
            autoplay = std::make_unique<AutoplayRun>(options);
        if (autoplay || options.seconds) {
            engine.AddStageHook(engine::FrameStage::Input, [&] {
                const double now = engine.GetClock().TimeSinceStart();
                if (options.seconds && now >= *options.seconds) {
                    engine.RequestStop();
                    return;
                }
                if (autoplay)
                    autoplay->Bot().Frame(now);
            });
        }
        if (options.screenshot)
            presenter.RequestScreenshot(*options.screenshot, options.screenshotFrame);
        bool dumped = false;
        const auto writeDump = [&] {
            app::WriteUiDump(Dump(*backend), *options.uiDump);
            dumped = true;
        };
        if (options.uiDump || options.screenshot) {
            engine.AddStageHook(engine::FrameStage::Render, [&] {
                const bool due = options.uiDump && options.screenshotFrame && !dumped &&
                                 engine::Time::FrameCount() >= *options.screenshotFrame;
                if (g_screenshotRequested && options.screenshot) {
                    g_screenshotRequested = 0;
                    TakeNumberedScreenshot(presenter, *options.screenshot,
                                           options.screenshotFrame);
                }
                if (options.uiDump && (due || g_dumpRequested)) {
                    g_dumpRequested = 0;
                    writeDump();
                }
            });
        }

        const std::optional<std::int64_t> frames =
            options.frames ? options.frames
                           : (windowed || options.seconds ? std::nullopt
                                                          : std::optional(kDefaultHeadlessFrames));
        const std::int64_t ran = engine.Run(frames);
        // A start that failed shows why instead of the frames asked for.
        if (const auto& failure = engine.StopError()) {
            return app::ReportStartFailure(
                *backend, *failure,
                options.screenshot ? std::optional<std::filesystem::path>(*options.screenshot)
                                   : std::nullopt);
        }
        // Still due: the last frame is the one asked for.
        presenter.SaveNow();
        if (options.uiDump && (!dumped || !options.screenshotFrame))
            writeDump();
        if (autoplay)
            autoplay->PrintMilestones(engine.GetClock().TimeSinceStart());
        if (options.stats)
            PrintStats(*backend, renderTimes, mainBegan);
        if (windowed) {
            std::printf("Siren City: closed after %lld frames (%.2f s).\n",
                        static_cast<long long>(ran), engine.GetClock().RealtimeSinceStartup());
        } else {
            std::printf(
                "Siren City: ran %lld frames headless (%.2f s of game time, seed %llu).\n",
                static_cast<long long>(ran), engine.GetClock().TimeSinceStart(),
                static_cast<unsigned long long>(engineOptions.seed));
        }
    } catch (const std::exception& e) {
        engine::Log::Error("{}", e.what());
        return 1;
    }
    return 0;
}
