#include "engine/backend/headless/headless_backend.h"

#include <csignal>
#include <thread>

namespace engine {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int) {
    g_interrupted = 1;
}

}  // namespace

HeadlessBackend::HeadlessBackend(double fixedDeltaTime, bool paced)
    : _fixedDeltaTime(fixedDeltaTime), _paced(paced), _start(std::chrono::steady_clock::now()) {
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
}

bool HeadlessBackend::NextFrame(double& unscaledDelta) {
    if (g_interrupted)
        return false;
    unscaledDelta = _fixedDeltaTime;
    if (_paced) {
        // Against the start, not the last frame, so a slow frame does not push the rest late.
        ++_frames;
        std::this_thread::sleep_until(
            _start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(_fixedDeltaTime * _frames)));
    }
    return true;
}

}  // namespace engine
