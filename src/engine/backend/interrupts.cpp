/*
 * Records SIGINT or SIGTERM in a flag for callers to poll, as a signal handler may safely do
 * little more.
 */
#include "engine/backend/interrupts.h"

#include <csignal>

namespace engine {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;
bool g_caught = false;

extern "C" void OnInterrupt(int) {
    g_interrupted = 1;
}

}  // namespace

bool CatchInterrupts() {
    if (g_caught)
        return false;
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    g_caught = true;
    return true;
}

void ReleaseInterrupts() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    // g_interrupted is not reset: an interrupt already seen stays reported.
    g_caught = false;
}

bool Interrupted() {
    return g_interrupted != 0;
}

}  // namespace engine
