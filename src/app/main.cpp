#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/showcase/showcase_classes.h"
#include "app/sprite_warmup.h"
#include "app/start_failure.h"
#include "app/ui_dump.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/interrupts.h"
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
#include "game/city/city_checks.h"
#include "game/data/level_count.h"
#include "game/data/save_format.h"
#include "game/data/static_data_provider.h"
#include "game/game_checks.h"
#include "game/game_classes.h"

namespace {

// A headless run without --frames plays this many frames: ten seconds of game time. A window
// runs until it is closed.
constexpr std::int64_t kDefaultHeadlessFrames = 910;

// The scene every run starts with, when the content has it; content without one (a test
// scene) starts with its only scene.
constexpr const char* kFirstScene = "Boot";

// Throws naming the folder when it has neither.
std::string FirstScene(const std::filesystem::path& assets,
                       const std::vector<std::string>& scenes) {
    if (std::find(scenes.begin(), scenes.end(), kFirstScene) != scenes.end())
        return kFirstScene;
    if (scenes.size() == 1)
        return scenes.front();
    throw std::runtime_error("the content folder " + assets.string() +
                             " has no scene to start with: no Scenes/" + kFirstScene + ".json" +
                             (scenes.empty()
                                  ? std::string(", and no other scene")
                                  : " among its " + std::to_string(scenes.size()) + " scenes"));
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
// ("shot.png" -> "shot-1234.png"), so the screenshot asked for later still comes, even when
// this one cannot be written.
void TakeNumberedScreenshot(engine::FramePresenter& presenter, const std::filesystem::path& file) {
    const bool laterStillDue = presenter.ScreenshotPending();
    std::filesystem::path numbered = file;
    numbered.replace_filename(file.stem().string() + "-" +
                              std::to_string(engine::Time::FrameCount()) +
                              file.extension().string());
    presenter.RequestScreenshot(numbered, std::nullopt);
    try {
        presenter.SaveNow();
    } catch (...) {
        if (laterStillDue)
            presenter.RequestScreenshot(file, std::nullopt);
        throw;
    }
    if (laterStillDue)
        presenter.RequestScreenshot(file, std::nullopt);
}

// The window, or headless: as asked, or a window when a display is there. Null with the
// reason in `why` when a window was asked for and cannot be opened.
std::unique_ptr<engine::Backend> ChooseBackend(const app::CommandLine& options,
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
    std::printf(
        "stats: frames %zu, render stage mean %.2f ms, median %.2f ms, p95 %.2f ms, max "
        "%.2f ms\n",
        sorted.size(), mean * 1e3, at(0.5) * 1e3, at(0.95) * 1e3,
        sorted.empty() ? 0.0 : sorted.back() * 1e3);
    if (auto* window = dynamic_cast<engine::SdlWindowBackend*>(&backend)) {
        engine::SdlDisplay& display = window->Window();
        const double perPresent = display.PresentCount() > 0
                                      ? display.PresentSeconds() / double(display.PresentCount())
                                      : 0.0;
        std::printf(
            "stats: renderer %s%s, window %.0fx%.0f, draw and present mean %.2f ms, max "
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
            const double unix = std::chrono::duration<double>(first->time_since_epoch()).count();
            std::printf(
                "stats: first frame presented at %.6f (unix time), %.1f ms after main "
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
    return app::CollectUiDump(
        [height](engine::Vector2 p) {
            return engine::Vector2{p.x, height - p.y};
        },
        {static_cast<float>(backend.GetDisplay().Width()), height});
}

// --validate: every file of the library read, and a copy of each template and scene built.
int Validate(engine::ContentLibrary& library, const engine::EngineOptions& engineOptions) {
    // The copies are built in a running engine, and go with it after the report.
    engine::Engine engine(engineOptions);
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
    // Brought to this build's save format (or refused, untouched) before the game reads it.
    auto store = engine::KeyValueStore::Open(file, game::CurrentSaveFormat());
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
    // Throws when the report cannot be opened; `failed` hears, once, that a row could not be
    // written (each row is flushed as it comes).
    AutoplayRun(const app::CommandLine& options, std::function<void(const std::string&)> failed)
        : _bot([] {
              kelvo::IGame* game = kelvo::BootstrapGame::Game();
              return game ? game->DependencyContainer() : nullptr;
          }) {
        if (options.report) {
            _reportName = *options.report;
            _report = std::fopen(options.report->c_str(), "w");
            if (!_report)
                throw std::runtime_error(ReportFault(errno));
            game::WriteAutoplayCsvHeader(_report);
            _bot.OnRow = [this, failed = std::move(failed)](const game::AutoplayRow& row) {
                if (_reportFailed)
                    return;
                errno = 0;
                game::WriteAutoplayCsvRow(_report, row);
                if (std::ferror(_report)) {
                    _reportFailed = true;
                    failed(ReportFault(errno));
                }
            };
        }
    }
    ~AutoplayRun() {
        if (_report)
            std::fclose(_report);
    }

    // Throws naming the report and the fault when its end cannot be written; a row that
    // failed before has been told already.
    void CloseReport() {
        if (!_report)
            return;
        errno = 0;
        const bool closed = std::fclose(_report) == 0;
        const int error = errno;
        _report = nullptr;
        if (!closed && !_reportFailed)
            throw std::runtime_error(ReportFault(error));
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
        std::printf(
            "autoplay: longest stretch without a new car, district, upgrade or booster in "
            "the first %s: %.0f s from %s\n",
            game::ClockText(hour).c_str(), quiet, game::ClockText(from).c_str());
        std::printf(
            "autoplay: %d purchases, %d tips tapped, %d boosters activated in %s of game "
            "time\n",
            _bot.Purchases(), _bot.TipsTapped(), _bot.BoostersActivated(),
            game::ClockText(seconds).c_str());
    }

private:
    std::string ReportFault(int error) const {
        return "cannot write the report " + _reportName + ": " +
               std::strerror(error != 0 ? error : EIO);
    }

    game::Autoplay _bot;
    std::string _reportName;
    std::FILE* _report = nullptr;
    bool _reportFailed = false;
};

// --frames, or headless ten seconds' worth unless --seconds ends the run; a window runs until
// it is closed.
std::optional<std::int64_t> FramesToRun(const app::CommandLine& options, bool windowed) {
    if (options.frames)
        return options.frames;
    if (windowed || options.seconds)
        return std::nullopt;
    return kDefaultHeadlessFrames;
}

// One run's frames and what they write: the hooks it adds to the engine, what they keep
// between frames, and the outputs still due at its end. The hooks hold on to it, so it stays
// where it is made, after the engine, and goes before it.
class GameRun {
public:
    // Throws when the bot's report cannot be opened.
    GameRun(const app::CommandLine& options, engine::Engine& engine, engine::Backend& backend);
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // After the engine has run `ran` frames: the start's failure, or what is still due and
    // the reports. Returns the exit code.
    int Finish(std::int64_t ran, std::uint64_t seed,
               std::chrono::system_clock::time_point mainBegan);

private:
    void WarmSpritesOfNewScenes(engine::SdlWindowBackend& window);
    engine::FramePresenter& TimedPresenter();
    void PlayInput();
    void WriteOutputsAsked();
    void WriteDump() { app::WriteUiDump(Dump(_backend), *_options.uiDump); }

    // An output file that cannot be written is told at once and ends the run after its
    // frame; the game still tears down, so the save keeps everything, and exits with 1.
    void OutputFault(const std::string& error) {
        engine::Log::Error("{}", error);
        _outputFailed = true;
        _engine.RequestStop();
    }
    template <typename Write>
    void WriteOutput(const Write& write) {
        try {
            write();
        } catch (const std::runtime_error& e) {
            OutputFault(e.what());
        }
    }

    const app::CommandLine& _options;
    engine::Engine& _engine;
    engine::Backend& _backend;
    // (Hooks are copied when they run: what they keep lives out here.)
    std::vector<engine::Scene*> _warmedScenes;
    RenderTimes _renderTimes;
    engine::FramePresenter* _presenter = nullptr;
    bool _outputFailed = false;
    std::unique_ptr<AutoplayRun> _autoplay;
    bool _frameTaken = false;
};

// A stage's hooks run in the order they are added: the sprites are warmed and the Render
// stage's timing begins before the presenter draws; the outputs are written after it.
GameRun::GameRun(const app::CommandLine& options, engine::Engine& engine, engine::Backend& backend)
    : _options(options), _engine(engine), _backend(backend) {
    if (auto* window = dynamic_cast<engine::SdlWindowBackend*>(&backend))
        WarmSpritesOfNewScenes(*window);
    _presenter = &TimedPresenter();
    // The bot presses where input is delivered, before the frame's updates; --seconds ends
    // the run once that much game time has passed.
    if (options.autoplay) {
        _autoplay = std::make_unique<AutoplayRun>(
            options, [this](const std::string& error) { OutputFault(error); });
    }
    if (_autoplay || options.seconds)
        engine.AddStageHook(engine::FrameStage::Input, [this] { PlayInput(); });
    // The screenshot and the dump of --screenshot-frame are taken here rather than by the
    // presenter, so a file that cannot be written ends the run instead of breaking a frame.
    if (options.screenshot)
        _presenter->RequestScreenshot(*options.screenshot, std::nullopt);
    if (options.uiDump || options.screenshot)
        engine.AddStageHook(engine::FrameStage::Render, [this] { WriteOutputsAsked(); });
}

// Each time the loaded scenes change, the window rasterises every sprite they may show
// before their first frame is drawn.
void GameRun::WarmSpritesOfNewScenes(engine::SdlWindowBackend& window) {
    _engine.AddStageHook(engine::FrameStage::Render, [this, &window] {
        auto loaded = engine::SceneManager::Current().LoadedScenes();
        if (loaded == _warmedScenes)
            return;
        _warmedScenes = std::move(loaded);
        window.Window().Executor().PrepareSprites(app::SpritesOfLoadedScenes());
    });
}

// The presenter, made between the two hooks that time the Render stage for --stats.
engine::FramePresenter& GameRun::TimedPresenter() {
    if (_options.stats) {
        _engine.AddStageHook(engine::FrameStage::Render,
                             [this] { _renderTimes.began = std::chrono::steady_clock::now(); });
    }
    auto& presenter = _engine.System<engine::FramePresenter>();
    if (_options.stats) {
        _engine.AddStageHook(engine::FrameStage::Render, [this] {
            _renderTimes.seconds.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - _renderTimes.began)
                    .count());
        });
    }
    return presenter;
}

void GameRun::PlayInput() {
    const double now = _engine.GetClock().TimeSinceStart();
    if (_options.seconds && now >= *_options.seconds) {
        _engine.RequestStop();
        return;
    }
    if (_autoplay)
        _autoplay->Bot().Frame(now);
}

// The screenshot and dump of --screenshot-frame, and those SIGUSR2 and SIGUSR1 ask for.
void GameRun::WriteOutputsAsked() {
    const bool due = _options.screenshotFrame && !_frameTaken &&
                     engine::Time::FrameCount() >= *_options.screenshotFrame;
    if (g_screenshotRequested && _options.screenshot) {
        g_screenshotRequested = 0;
        WriteOutput([&] { TakeNumberedScreenshot(*_presenter, *_options.screenshot); });
    }
    if (due && _options.screenshot)
        WriteOutput([&] { _presenter->SaveNow(); });
    if (_options.uiDump && (due || g_dumpRequested)) {
        g_dumpRequested = 0;
        WriteOutput([&] { WriteDump(); });
    }
    _frameTaken = _frameTaken || due;
}

int GameRun::Finish(std::int64_t ran, std::uint64_t seed,
                    std::chrono::system_clock::time_point mainBegan) {
    // A start that failed shows why instead of the frames asked for.
    if (const auto& failure = _engine.StopError()) {
        return app::ReportStartFailure(
            _backend, *failure,
            _options.screenshot ? std::optional<std::filesystem::path>(*_options.screenshot)
                                : std::nullopt);
    }
    // Still due: the last frame is the one asked for.
    WriteOutput([&] { _presenter->SaveNow(); });
    if (_options.uiDump && !_frameTaken)
        WriteOutput([&] { WriteDump(); });
    if (_autoplay) {
        WriteOutput([&] { _autoplay->CloseReport(); });
        _autoplay->PrintMilestones(_engine.GetClock().TimeSinceStart());
    }
    if (_options.stats)
        PrintStats(_backend, _renderTimes, mainBegan);
    if (dynamic_cast<engine::SdlWindowBackend*>(&_backend)) {
        std::printf("Siren City: closed after %lld frames (%.2f s).\n", static_cast<long long>(ran),
                    _engine.GetClock().RealtimeSinceStartup());
    } else {
        std::printf("Siren City: ran %lld frames headless (%.2f s of game time, seed %llu).\n",
                    static_cast<long long>(ran), _engine.GetClock().TimeSinceStart(),
                    static_cast<unsigned long long>(seed));
    }
    return _outputFailed ? 1 : 0;
}

// The game on `backend`: the saves, the engine, the first scene, the frames and what is due
// after them. Returns the exit code once the game has torn down: the run's outputs first,
// then the engine, then the saves.
int RunGame(const app::CommandLine& options, const engine::EngineOptions& engineOptions,
            engine::ContentLibrary& library, engine::Backend& backend, const std::string& first,
            std::chrono::system_clock::time_point mainBegan) {
    const bool windowed = dynamic_cast<engine::SdlWindowBackend*>(&backend) != nullptr;
    const std::unique_ptr<engine::KeyValueStore> saves = OpenSaves(options, !windowed);
    engine::KeyValueStore::SetCurrent(saves.get());
    engine::Engine engine(engineOptions);
    engine.SetBackend(backend);
    library.RegisterScenes(engine.GetScenes());
    // Start-up is the content's own: the first scene builds the game root and its boot
    // list does the rest.
    app::StopIfLoadFails(engine,
                         engine.GetScenes().LoadAsync(first, engine::LoadSceneMode::Single));
    GameRun run(options, engine, backend);
    const std::int64_t ran = engine.Run(FramesToRun(options, windowed));
    return run.Finish(ran, engineOptions.seed, mainBegan);
}

// Caught right after the command line is read, before anything loads, so a SIGINT or SIGTERM
// while the game starts still ends it through the teardown. A validation has nothing to tear
// down: it dies of them at once.
void CatchSignals(const app::CommandLine& options) {
    if (!options.validate)
        engine::CatchInterrupts();
    // Before anything slow: a tool may ask for a dump as soon as the window shows.
    std::signal(SIGUSR1, OnDumpRequest);
    std::signal(SIGUSR2, OnScreenshotRequest);
}

// --assets, or the shipped content; throws when the folder is not there.
std::filesystem::path ContentFolder(const app::CommandLine& options) {
    const std::filesystem::path assets =
        options.assets ? std::filesystem::path(*options.assets) : SIREN_ASSETS_DIR;
    if (!std::filesystem::is_directory(assets)) {
        throw std::runtime_error("the content folder " + assets.string() + " does not exist");
    }
    return assets;
}

// Every class content may name: the engine's, the framework's, the game's, the showcase's.
void RegisterClasses(const app::CommandLine& options) {
    engine::RegisterEngineClasses(engine::ClassRegistry::Global());
    kelvo::RegisterFrameworkClasses(engine::ClassRegistry::Global());
    game::RegisterGameClasses(engine::ClassRegistry::Global());
    game::BI_RegisterSceneServices::DeveloperShortcuts = options.dev;
    app::RegisterShowcaseClasses(engine::ClassRegistry::Global());
}

// The content, then a validation of it or a run of the game. Returns the exit code; what
// throws ends the run with 1 once everything made here is gone.
int LoadAndRun(const app::CommandLine& options, std::chrono::system_clock::time_point mainBegan) {
    const std::filesystem::path assets = ContentFolder(options);
    RegisterClasses(options);
    game::ReadLevelCountFromProgress();
    // The library outlives the engine: objects going away at the end may still read assets.
    engine::ContentLibrary library(assets);
    engine::ContentLibrary::SetCurrent(&library);
    // Any folder would do as an empty library; one without scenes or resources is a
    // mistyped path, and a run of it would show nothing.
    const std::vector<std::string> scenes = library.SceneNames();
    if (scenes.empty() && !std::filesystem::is_directory(assets / "Resources")) {
        throw std::runtime_error("the content folder " + assets.string() +
                                 " holds no game content: no scenes in Scenes/ and no "
                                 "Resources/ folder");
    }
    engine::EngineOptions engineOptions;
    engineOptions.seed = options.seed.value_or(1);
    if (options.validate)
        return Validate(library, engineOptions);

    const std::string first = FirstScene(assets, scenes);
    std::string why;
    // The devices outlive the engine: its objects stop their sounds as they go.
    const std::unique_ptr<engine::Backend> backend = ChooseBackend(options, engineOptions, why);
    if (!backend) {
        std::fprintf(stderr, "Siren City: %s\n", why.c_str());
        return 1;
    }
    return RunGame(options, engineOptions, library, *backend, first, mainBegan);
}

}  // namespace

int main(int argc, char** argv) {
    const auto mainBegan = std::chrono::system_clock::now();
    // A reader of the log that has gone (`| head -1`) must not end the game before its
    // teardown: the writes fail instead, and the run keeps its own exit code.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParsedCommandLine parsed = app::ParseCommandLine(args);
    if (!parsed.options) {
        std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        std::fputc('\n', parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    const app::CommandLine& options = *parsed.options;
    CatchSignals(options);
    try {
        return LoadAndRun(options, mainBegan);
    } catch (const std::exception& e) {
        engine::Log::Error("{}", e.what());
        return 1;
    }
}
