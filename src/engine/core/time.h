#pragma once

#include <cstdint>

namespace engine {

// Frame times of one engine. "Real" time is time unaffected by the time scale: the wall clock
// in a window, the fixed frame time summed up when headless, so headless runs repeat exactly.
class Clock {
public:
    // Called once at the start of every frame with the frame's unscaled duration.
    void BeginFrame(double unscaledDelta);

    float DeltaTime() const { return static_cast<float>(_deltaTime); }
    float UnscaledDeltaTime() const { return static_cast<float>(_unscaledDeltaTime); }
    float TimeScale() const { return _timeScale; }
    // Negative scales are treated as 0.
    void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
    // Frames begun so far; 0 before the first frame.
    std::int64_t FrameCount() const { return _frameCount; }
    // Scaled seconds since the first frame.
    double TimeSinceStart() const { return _time; }
    // Unscaled seconds since the first frame.
    double RealtimeSinceStartup() const { return _realTime; }
    // -1: as fast as the backend goes.
    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }

private:
    double _deltaTime = 0;
    double _unscaledDeltaTime = 0;
    double _time = 0;
    double _realTime = 0;
    float _timeScale = 1;
    std::int64_t _frameCount = 0;
    int _targetFrameRate = -1;
};

// The running engine's clock, as game code reaches it.
class Time {
public:
    static float DeltaTime() { return Current().DeltaTime(); }
    static float UnscaledDeltaTime() { return Current().UnscaledDeltaTime(); }
    static float TimeScale() { return Current().TimeScale(); }
    static void SetTimeScale(float scale) { Current().SetTimeScale(scale); }
    static std::int64_t FrameCount() { return Current().FrameCount(); }
    static double TimeSinceStart() { return Current().TimeSinceStart(); }
    static double RealtimeSinceStartup() { return Current().RealtimeSinceStartup(); }
    static int TargetFrameRate() { return Current().TargetFrameRate(); }
    static void SetTargetFrameRate(int fps) { Current().SetTargetFrameRate(fps); }

    // The running engine's clock; throws when no engine runs.
    static Clock& Current();
    static void SetCurrent(Clock* clock);
};

}  // namespace engine
