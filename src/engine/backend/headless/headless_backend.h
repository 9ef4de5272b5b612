#pragma once

#include <chrono>
#include <cstdint>

#include "engine/backend/backend.h"

namespace engine {

// No window, no sound device: fixed frame times, so a seeded run repeats exactly. Ends when the
// process is interrupted (SIGINT, SIGTERM) or the engine's frame limit is reached. Unpaced runs
// go as fast as the machine can; paced ones hold each frame to its fixed time on the wall
// clock, as a window would, so real-time waits (boot delays, SDK polls) line up with frames.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(double fixedDeltaTime, bool paced = false);
    bool NextFrame(double& unscaledDelta) override;

private:
    double _fixedDeltaTime;
    bool _paced;
    std::int64_t _frames = 0;
    std::chrono::steady_clock::time_point _start;
};

}  // namespace engine
