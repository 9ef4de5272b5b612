#include "engine/core/time.h"

#include <stdexcept>

namespace engine {
namespace {
Clock* g_current = nullptr;
}

void Clock::BeginFrame(double unscaledDelta) {
    // A negative delta counts as 0, so neither total runs backwards.
    if (unscaledDelta < 0)
        unscaledDelta = 0;
    _unscaledDeltaTime = unscaledDelta;
    _deltaTime = unscaledDelta * _timeScale;
    _realTime += unscaledDelta;
    _time += _deltaTime;
    ++_frameCount;
}

Clock& Time::Current() {
    // No stand-in clock: time read outside a running engine would not repeat with the seed.
    if (!g_current)
        throw std::logic_error("no engine is running: there is no clock");
    return *g_current;
}

void Time::SetCurrent(Clock* clock) {
    g_current = clock;
}

}  // namespace engine
