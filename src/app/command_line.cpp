/*
 * Turns the argument list into either filled-in options or a message with an exit code,
 * translating the exceptions CLI11 throws so that callers see only the returned struct.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

namespace app {

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CLI::App cli{"Siren City: an idle police management game.", "siren-city"};
    CommandLine options;
    cli.add_flag("--headless", options.headless,
                 "No window: fixed frame time, seeded random numbers");
    cli.add_flag("--realtime", options.realtime,
                 "With --headless: hold each frame to its time on the wall clock");
    // Zero passes the check; -1 fails it and ends up in the error branch below with exit code 2.
    cli.add_option("--frames", options.frames, "Run this many frames, then exit")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", options.seed, "Seed of the random numbers (default 1)");
    cli.add_flag("--validate", options.validate,
                 "Check every content file, print every error, exit non-zero if any");
    cli.add_option("--assets", options.assets, "Content folder to use instead of the built-in one");
    cli.add_option("--save", options.save, "Save file to use instead of the default one");

    // CLI11 wants the arguments last-first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // Parsing writes straight into the bound fields of options; an optional whose argument is
        // absent stays empty, so the caller can apply its own default.
        cli.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return {std::nullopt, 0, cli.help()};
    } catch (const CLI::ParseError& e) {
        return {std::nullopt, 2,
                "siren-city: " + std::string(e.what()) + "\nRun 'siren-city --help' for usage."};
    }
    return {options, 0, {}};
}

}  // namespace app
