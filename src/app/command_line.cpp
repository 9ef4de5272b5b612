#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <cstdio>

namespace app {

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CLI::App cli{"Siren City: an idle police management game.", "siren-city"};
    CommandLine options;
    bool headless = false;
    bool window = false;
    auto* headlessFlag = cli.add_flag("--headless", headless,
                                      "No window: fixed frame time, seeded random numbers");
    auto* windowFlag = cli.add_flag(
        "--window", window, "Open the window, or fail if none can be opened (default: a window "
                            "when a display is available)");
    headlessFlag->excludes(windowFlag);
    cli.add_flag("--realtime", options.realtime,
                 "With --headless: hold each frame to its time on the wall clock");
    cli.add_flag("--fixed-step", options.fixedStep,
                 "In the window: every frame lasts 1/91 s of game time, however long it took");
    cli.add_flag("--dev", options.dev, "Read the developer keyboard shortcuts");
    cli.add_option("--frames", options.frames, "Run this many frames, then exit")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", options.seed, "Seed of the random numbers (default 1)");
    cli.add_flag("--validate", options.validate,
                 "Check every content file, print every error, exit non-zero if any");
    cli.add_option("--assets", options.assets, "Content folder to use instead of the built-in one");
    cli.add_option("--save", options.save, "Save file to use instead of the default one");
    cli.add_option("--screenshot", options.screenshot,
                   "Write a PNG of the last frame (or of --screenshot-frame) to this file");
    cli.add_option("--screenshot-frame", options.screenshotFrame,
                   "Take the screenshot and the UI dump at this frame (1 is the first)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--ui-dump", options.uiDump,
                   "Write the visible UI elements and tap targets as JSON to this file, at the "
                   "end of the run or at --screenshot-frame");

    std::string windowSize;
    cli.add_option("--window-size", windowSize, "The window's size at start, WxH (default 540x960)");
    cli.add_flag("--stats", options.stats,
                 "At the end, print how long frames took to draw and the peak memory");

    // CLI11 wants the arguments last-first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return {std::nullopt, 0, cli.help()};
    } catch (const CLI::ParseError& e) {
        return {std::nullopt, 2,
                "siren-city: " + std::string(e.what()) + "\nRun 'siren-city --help' for usage."};
    }
    if (!windowSize.empty()) {
        int w = 0, h = 0;
        char end = 0;
        if (std::sscanf(windowSize.c_str(), "%dx%d%c", &w, &h, &end) != 2 || w < 100 || h < 100 ||
            w > 16384 || h > 16384) {
            return {std::nullopt, 2,
                    "siren-city: --window-size " + windowSize +
                        ": expected WIDTHxHEIGHT, each 100 to 16384 (e.g. 540x960)\nRun "
                        "'siren-city --help' for usage."};
        }
        options.windowWidth = w;
        options.windowHeight = h;
    }
    if (options.screenshotFrame && !options.screenshot && !options.uiDump) {
        return {std::nullopt, 2,
                "siren-city: --screenshot-frame needs --screenshot or --ui-dump\nRun "
                "'siren-city --help' for usage."};
    }
    if (options.screenshotFrame && options.frames && *options.screenshotFrame > *options.frames) {
        return {std::nullopt, 2,
                "siren-city: --screenshot-frame " + std::to_string(*options.screenshotFrame) +
                    " lies after the last frame (--frames " + std::to_string(*options.frames) +
                    ")\nRun 'siren-city --help' for usage."};
    }
    if (options.realtime && window) {
        return {std::nullopt, 2,
                "siren-city: --realtime is for --headless runs; a window keeps real time "
                "anyway\nRun 'siren-city --help' for usage."};
    }
    options.backend = headless ? BackendChoice::Headless
                      : window ? BackendChoice::Window
                               : BackendChoice::Auto;
    return {options, 0, {}};
}

}  // namespace app
