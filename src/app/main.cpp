#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/core/log.h"
#include "engine/engine.h"

namespace {

// Until the game and its window exist, a run is the bare engine loop, for this many frames
// when none are asked for: ten seconds of game time.
constexpr std::int64_t kDefaultFrames = 910;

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
        engine::EngineOptions engineOptions;
        engineOptions.seed = options.seed.value_or(1);
        engine::Engine engine(engineOptions);
        engine::HeadlessBackend backend(engine.FixedDeltaTime());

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
