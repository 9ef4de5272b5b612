#pragma once

#include "engine/backend/backend.h"

namespace engine {

// No window, no sound device: fixed frame times, so a seeded run repeats exactly. Ends when the
// process is interrupted (SIGINT, SIGTERM) or the engine's frame limit is reached.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(double fixedDeltaTime);
    bool NextFrame(double& unscaledDelta) override;

private:
    double _fixedDeltaTime;
};

}  // namespace engine
