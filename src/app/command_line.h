#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
    bool headless = false;
    bool realtime = false;               // headless frames held to the wall clock
    std::optional<std::int64_t> frames;  // run this many frames, then exit
    std::optional<std::uint64_t> seed;
    bool validate = false;              // check all content, report, exit
    std::optional<std::string> assets;  // content folder instead of the built-in one
    std::optional<std::string> save;    // save file instead of the default one
};

struct ParsedCommandLine {
    std::optional<CommandLine> options;  // empty: exit with exitCode after printing message
    int exitCode = 0;
    std::string message;  // help text (exit 0) or the error (non-zero)
};

// `args` without the program name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace app
