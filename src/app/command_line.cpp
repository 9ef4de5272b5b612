/*
 * Turns the program's arguments into a filled CommandLine, or into a message and exit code that
 * main prints and returns without starting anything. CLI11 splits the arguments and stores flags
 * and file names directly, while numbers and the window size arrive as text and go through the
 * strict readers above the parser. After that come the checks for empty file names, for ranges,
 * and for options that only make sense together. The first fault ends the parse, so one message is
 * reported at a time, and options are handed back only when every check has passed.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace app {
namespace {

// Bounds that keep a run within what anyone waits for: a billion frames is four months of a
// window at 91 frames a second, ten million seconds of game time about as long.
constexpr std::uint64_t kMaxFrames = 1'000'000'000;
// The help and error texts of --seconds spell this limit out by hand, so they change along with
// it.
constexpr double kMaxSeconds = 10'000'000;
// The full range of the type: no parsed value can exceed it, so a seed that is too large is caught
// as overflow by from_chars instead.
constexpr std::uint64_t kMaxSeed = UINT64_MAX;
constexpr int kMinWindowSide = 100;
constexpr int kMaxWindowSide = 16384;

// Leaving the options empty is what makes main stop; the non-zero code sends the message to
// stderr.
ParsedCommandLine Refuse(const std::string& error) {
    return {std::nullopt, 2, "siren-city: " + error + "\nRun 'siren-city --help' for usage."};
}

// The option and its text as given, quoted so an empty or padded value shows.
std::string Given(std::string_view option, const std::string& text) {
    return std::string(option) + " \"" + text + "\"";
}

// Decimal digits only, and all of the text: no sign, no spaces, no exponent, no hex.
std::optional<std::uint64_t> WholeNumber(std::string_view text, std::uint64_t min,
                                         std::uint64_t max) {
    // all_of is true for an empty range, so empty text is tested separately. Leading zeros pass:
    // "007" reads as 7.
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // On overflow from_chars leaves value at 0, so without the error test 18446744073709551616
    // would be accepted as seed 0.
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

// A whole number option: the value, or the error naming the option, its text and the range.
template <typename T>
std::optional<std::string> ReadWhole(std::string_view option,
                                     const std::optional<std::string>& text, std::uint64_t min,
                                     std::uint64_t max, std::string_view range,
                                     std::optional<T>& out) {
    // An empty result means "no error", both for an option that was not given and for one read
    // well. When it was not given, out stays as it was, so callers can still tell absence from a
    // value.
    if (!text)
        return std::nullopt;
    const auto value = WholeNumber(*text, min, max);
    if (!value)
        return Given(option, *text) + ": expected " + std::string(range);
    // The caller's max must fit T: the frame options store a signed 64-bit number, and a billion
    // is well within it.
    out = static_cast<T>(*value);
    return std::nullopt;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CLI::App cli{"Siren City: an idle police management game.", "siren-city"};
    CommandLine options;
    bool headless = false;
    bool window = false;
    // Numbers are read here as text and checked below, so every fault gets the same message.
    std::optional<std::string> frames, seed, screenshotFrame, seconds;
    auto* headlessFlag = cli.add_flag("--headless", headless,
                                      "No window: fixed frame time, seeded random numbers");
    auto* windowFlag = cli.add_flag(
        "--window", window, "Open the window, or fail if none can be opened (default: a window "
                            "when a display is available)");
    // CLI11 applies the exclusion in both directions and raises a ParseError when both flags are
    // given, so at most one of the two is true after parsing.
    headlessFlag->excludes(windowFlag);
    cli.add_flag("--realtime", options.realtime,
                 "With --headless: hold each frame to its time on the wall clock");
    cli.add_flag("--fixed-step", options.fixedStep,
                 "In the window: every frame lasts 1/91 s of game time, however long it took");
    cli.add_flag("--dev", options.dev, "Read the developer keyboard shortcuts");
    cli.add_option("--frames", frames, "Run this many frames (0 to 1000000000), then exit")
        ->type_name("N");
    cli.add_option("--seed", seed,
                   "Seed of the random numbers, 0 to 18446744073709551615 (default 1)")
        ->type_name("N");
    cli.add_flag("--validate", options.validate,
                 "Check every content file, print every error, exit non-zero if any");
    // The file options are optionals bound directly: they stay empty when not given, which sets
    // them apart from an empty name given on purpose, refused below.
    cli.add_option("--assets", options.assets, "Content folder to use instead of the built-in one");
    cli.add_option("--save", options.save, "Save file to use instead of the default one");
    cli.add_option("--screenshot", options.screenshot,
                   "Write a PNG of the last frame (or of --screenshot-frame) to this file");
    cli.add_option("--screenshot-frame", screenshotFrame,
                   "Take the screenshot and the UI dump at this frame (1 is the first)")
        ->type_name("N");
    cli.add_option("--ui-dump", options.uiDump,
                   "Write the visible UI elements and tap targets as JSON to this file, at the "
                   "end of the run or at --screenshot-frame");

    cli.add_flag("--autoplay", options.autoplay,
                 "A bot plays: it opens stations, buys the best income per cost every second, "
                 "activates boosters, taps tips and travels");
    cli.add_option("--report", options.report,
                   "With --autoplay: write its timeline as CSV to this file");
    cli.add_option("--seconds", seconds,
                   "End the run after this much game time (above 0, at most 10000000)")
        ->type_name("S");

    std::optional<std::string> windowSize;
    cli.add_option("--window-size", windowSize, "The window's size at start, WxH (default 540x960)")
        ->type_name("WxH");
    cli.add_flag("--stats", options.stats,
                 "At the end, print how long frames took to draw and the peak memory");

    // CLI11 wants the arguments last-first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // This overload takes arguments from the back of the vector, so "--frames 10" has to
        // arrive as "10", "--frames".
        cli.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so its handler has to come first; otherwise --help
        // would end as a refusal with code 2 instead of help text with code 0.
        return {std::nullopt, 0, cli.help()};
    } catch (const CLI::ParseError& e) {
        return Refuse(e.what());
    }

    // Pointers into options, so the loop looks at the parsed values themselves; the order here
    // decides which empty name is reported first.
    const std::pair<const char*, const std::optional<std::string>*> paths[] = {
        {"--assets", &options.assets},         {"--save", &options.save},
        {"--screenshot", &options.screenshot}, {"--ui-dump", &options.uiDump},
        {"--report", &options.report},
    };
    for (const auto& [option, path] : paths) {
        if (*path && (*path)->empty())
            return Refuse(std::string(option) + ": the file name is empty");
    }
    if (auto error =
            ReadWhole("--frames", frames, 0, kMaxFrames,
                      "a whole number from 0 to " + std::to_string(kMaxFrames) + " (frames to run)",
                      options.frames))
        return Refuse(*error);
    if (auto error = ReadWhole(
            "--seed", seed, 0, kMaxSeed,
            "a whole number from 0 to " + std::to_string(kMaxSeed) + " (2^64 - 1)", options.seed))
        return Refuse(*error);
    // Frames count from 1 here, so 0 is refused, although --frames 0 is a valid run of no frames.
    if (auto error = ReadWhole(
            "--screenshot-frame", screenshotFrame, 1, kMaxFrames,
            "a whole number from 1 to " + std::to_string(kMaxFrames) + " (1 is the first frame)",
            options.screenshotFrame))
        return Refuse(*error);
    if (seconds) {
        // from_chars takes no sign, spaces or hex; the whole text must be the number.
        double value = 0;
        const char* end = seconds->data() + seconds->size();
        const auto [stop, error] = std::from_chars(seconds->data(), end, value);
        // from_chars also reads "nan", which compares false with both bounds, so only isfinite
        // turns it away. Fractions and exponents are fine: "1e3" is 1000 seconds.
        if (seconds->empty() || error != std::errc() || stop != end || !std::isfinite(value) ||
            value <= 0 || value > kMaxSeconds) {
            return Refuse(Given("--seconds", *seconds) +
                          ": expected a number of seconds above 0 and at most 10000000 (about "
                          "116 days of game time)");
        }
        options.seconds = value;
    }
    if (windowSize) {
        const std::string_view text = *windowSize;
        const auto x = text.find('x');
        // Without the npos tests "540" would pass as 540x540: substr(0, npos) is the whole text,
        // and npos + 1 wraps to 0, giving the whole text again. A second x, as in "540x960x2",
        // fails the digit check of the height.
        const auto w = x == text.npos
                           ? std::nullopt
                           : WholeNumber(text.substr(0, x), kMinWindowSide, kMaxWindowSide);
        const auto h = x == text.npos
                           ? std::nullopt
                           : WholeNumber(text.substr(x + 1), kMinWindowSide, kMaxWindowSide);
        if (!w || !h) {
            return Refuse(Given("--window-size", *windowSize) +
                          ": expected WIDTHxHEIGHT, each 100 to 16384 (e.g. 540x960)");
        }
        // Both sides are at most kMaxWindowSide, so the narrowing to int loses nothing.
        options.windowWidth = static_cast<int>(*w);
        options.windowHeight = static_cast<int>(*h);
    }
    if (options.screenshotFrame && !options.screenshot && !options.uiDump)
        return Refuse("--screenshot-frame needs --screenshot or --ui-dump");
    // Equal numbers pass, since with --frames 10 frame 10 is the last one run.
    if (options.screenshotFrame && options.frames && *options.screenshotFrame > *options.frames) {
        return Refuse("--screenshot-frame " + std::to_string(*options.screenshotFrame) +
                      " lies after the last frame (--frames " + std::to_string(*options.frames) +
                      ")");
    }
    // Tests the flag rather than the backend: with neither flag given the run may still turn out
    // headless, and --realtime then applies.
    if (options.realtime && window)
        return Refuse("--realtime is for --headless runs; a window keeps real time anyway");
    if (options.report && !options.autoplay)
        return Refuse("--report writes the bot's timeline and needs --autoplay");
    // The exclusion above makes the order of these two tests irrelevant.
    options.backend = headless ? BackendChoice::Headless
                      : window ? BackendChoice::Window
                               : BackendChoice::Auto;
    return {options, 0, {}};
}

}  // namespace app
