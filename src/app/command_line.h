#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Where the game runs. Auto opens a window when a display is there and runs headless otherwise.
enum class BackendChoice { Auto, Window, Headless };

struct CommandLine {
    BackendChoice backend = BackendChoice::Auto;
    bool realtime = false;               // headless frames held to the wall clock
    bool fixedStep = false;              // window frames last 1/91 s whatever the wall clock says
    bool dev = false;                    // developer keyboard shortcuts are read
    std::optional<std::int64_t> frames;  // run this many frames (at most a billion), then exit
    std::optional<std::uint64_t> seed;   // any unsigned 64-bit number
    bool validate = false;              // check all content, report, exit
    std::optional<std::string> assets;  // content folder instead of the built-in one
    std::optional<std::string> save;    // save file instead of the default one
    std::optional<std::string> screenshot;          // PNG of a frame
    std::optional<std::int64_t> screenshotFrame;    // that frame (1 = the first); else the last
    std::optional<std::string> uiDump;              // JSON of what is on screen, with the shot
    int windowWidth = 540, windowHeight = 960;      // the window's size at start, in points
    bool stats = false;                             // print timings and memory at the end
    bool autoplay = false;                          // the bot plays
    std::optional<std::string> report;              // the bot's timeline as CSV
    std::optional<double> seconds;                  // end after this much game time (<= 1e7 s)

    bool headless() const { return backend == BackendChoice::Headless; }
};

struct ParsedCommandLine {
    std::optional<CommandLine> options;  // empty: exit with exitCode after printing message
    int exitCode = 0;
    std::string message;  // help text (exit 0) or the error (non-zero)
};

// `args` without the program name. A malformed or out-of-range value, an empty file name or a
// clash of options gives exit code 2 and a message naming the option and its text.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace app
