/*
 * Advances scaled and unscaled time together in BeginFrame, and routes static access to the
 * installed clock or a fallback.
 */
#include "engine/core/time.h"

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
    static Clock fallback;
    return g_current ? *g_current : fallback;
}

void Time::SetCurrent(Clock* clock) {
    g_current = clock;
}

}  // namespace engine
