#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/backend/backend.h"

namespace engine {

class RasterFonts;

// Fixed frame times, so a seeded run repeats exactly. Ends when the process is interrupted
// (SIGINT, SIGTERM) or the engine's frame limit is reached. Unpaced runs go as fast as the
// machine can; paced ones hold each frame to its fixed time on the wall clock, as a window
// would, so real-time waits (boot delays, SDK polls) line up with frames.
class HeadlessClock : public FrameClock {
public:
    explicit HeadlessClock(double fixedDeltaTime, bool paced = false);
    // Interrupts kill the process again, unless they were caught before this clock ran.
    ~HeadlessClock() override;
    HeadlessClock(const HeadlessClock&) = delete;
    HeadlessClock& operator=(const HeadlessClock&) = delete;
    bool NextFrame(double& unscaledDelta) override;

private:
    double _fixedDeltaTime;
    bool _paced;
    std::int64_t _frames = 0;
    bool _caughtInterrupts = false;
    std::chrono::steady_clock::time_point _start;
};

// Input written by a script instead of a device: what is pushed comes out at the next poll.
class HeadlessInput : public InputSource {
public:
    void Push(const DeviceEvent& event) { _pending.push_back(event); }
    void Poll(std::vector<DeviceEvent>& events) override;

private:
    std::vector<DeviceEvent> _pending;
};

// A silent sound device. It remembers what it was asked, for tests and logs.
class HeadlessAudio : public AudioDevice {
public:
    Voice Play(const SoundRequest& request) override;
    void Stop(Voice voice) override;
    void SetVolume(Voice voice, float volume) override;

    std::int64_t PlayCount() const { return _plays; }
    std::int64_t StopCount() const { return _stops; }
    // The request of the latest Play; empty file before the first.
    const SoundRequest& LastPlayed() const { return _last; }

private:
    Voice _next = 1;
    std::int64_t _plays = 0;
    std::int64_t _stops = 0;
    SoundRequest _last;
};

// A screen that shows nothing: frames are drawn only for screenshots, on the software
// rasteriser, so the same seeded run gives the same pixels every time.
class HeadlessDisplay : public Display {
public:
    HeadlessDisplay(int width, int height, RasterFonts& fonts);
    int Width() const override { return _width; }
    int Height() const override { return _height; }
    bool ShowsFrames() const override { return false; }
    void Present(const DrawList&) override {}
    void SaveScreenshot(const DrawList& list, const std::filesystem::path& file) override;

private:
    int _width, _height;
    RasterFonts& _fonts;
};

// No window and no sound device; text is measured with the same font files as the window.
class HeadlessBackend : public Backend {
public:
    static constexpr int kWidth = 1080;
    static constexpr int kHeight = 1920;

    explicit HeadlessBackend(double fixedDeltaTime = 1.0 / 91.0, bool paced = false);
    ~HeadlessBackend() override;

    Display& GetDisplay() override { return *_display; }
    FontDevice& GetFonts() override;
    AudioDevice& GetAudio() override { return _audio; }
    InputSource& GetInput() override { return _input; }
    FrameClock& GetClock() override { return _clock; }

    HeadlessAudio& Audio() { return _audio; }
    HeadlessInput& Input() { return _input; }

private:
    HeadlessClock _clock;
    HeadlessInput _input;
    HeadlessAudio _audio;
    std::unique_ptr<RasterFonts> _fonts;
    std::unique_ptr<HeadlessDisplay> _display;
};

}  // namespace engine
