#pragma once

namespace engine {

// Paces the frames. The engine asks it before every frame how long the coming frame lasts.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Waits as the backend paces frames and gives the coming frame's unscaled duration in
    // seconds; false when the run should end (window closed, process interrupted).
    virtual bool NextFrame(double& unscaledDelta) = 0;
};

}  // namespace engine
