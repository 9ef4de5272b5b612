#pragma once

namespace engine {

// What the engine needs from a platform: frame times, a way to stop, and drawing.
class Backend {
public:
    virtual ~Backend() = default;
    // Waits as the backend paces frames and gives the coming frame's unscaled duration in
    // seconds; false when the run should end (window closed, interrupted).
    virtual bool NextFrame(double& unscaledDelta) = 0;
    virtual void Render() {}
};

}  // namespace engine
