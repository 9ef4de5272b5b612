#pragma once

#include "engine/core/time.h"

namespace engine {

// Headless play state of something that lasts a while (a sound, a particle burst): started at
// a moment of scaled time, over once its length has passed, or never when it loops. Reading
// it needs no per-frame work.
class Playback {
public:
    void Start() {
        _playing = true;
        _startedAt = Time::TimeSinceStart();
    }
    void Stop() { _playing = false; }

    // Scaled seconds since Start; 0 when stopped.
    double Elapsed() const { return _playing ? Time::TimeSinceStart() - _startedAt : 0.0; }

    // Still going `length` scaled seconds after Start, unless looping. The tolerance matches
    // routine waits, so a 1 s sound and a 1 s wait end on the same frame.
    bool IsPlaying(double length, bool loop) const {
        if (!_playing)
            return false;
        return loop || Elapsed() + 1e-9 < length;
    }

private:
    double _startedAt = 0;
    bool _playing = false;
};

}  // namespace engine
