#include "engine/backend/headless/headless_backend.h"

#include <csignal>

namespace engine {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int) {
    g_interrupted = 1;
}

}  // namespace

HeadlessBackend::HeadlessBackend(double fixedDeltaTime) : _fixedDeltaTime(fixedDeltaTime) {
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
}

bool HeadlessBackend::NextFrame(double& unscaledDelta) {
    if (g_interrupted)
        return false;
    unscaledDelta = _fixedDeltaTime;
    return true;
}

}  // namespace engine
