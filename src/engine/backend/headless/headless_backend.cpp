/*
 * Runs the engine without a window or audible sound: frames last a fixed time, input comes from a
 * pending list, plays and stops are merely counted, and a screenshot is drawn offscreen on
 * request. The display borrows the backend's fonts, so they must exist before it is built.
 */
#include "engine/backend/headless/headless_backend.h"

#include <thread>

#include "engine/backend/interrupts.h"
#include "engine/backend/raster/draw_list_executor.h"
#include "engine/backend/raster/raster_fonts.h"

namespace engine {

HeadlessClock::HeadlessClock(double fixedDeltaTime, bool paced)
    : _fixedDeltaTime(fixedDeltaTime), _paced(paced), _start(std::chrono::steady_clock::now()) {}

HeadlessClock::~HeadlessClock() {
    if (_caughtInterrupts)
        ReleaseInterrupts();
}

bool HeadlessClock::NextFrame(double& unscaledDelta) {
    // Only a running loop listens for interrupts: an engine that tests step by hand must
    // still die of them.
    if (_frames == 0) {
        _caughtInterrupts = CatchInterrupts();
        // Taken again here, or time spent between construction and the first frame would make the
        // early paced frames run without waiting.
        _start = std::chrono::steady_clock::now();
    }
    if (Interrupted())
        return false;
    unscaledDelta = _fixedDeltaTime;
    ++_frames;
    // The count already includes this frame, so at 0.02 seconds a frame the first is due at 0, the
    // second at 0.02, the third at 0.04.
    if (_paced) {
        // Against the start, not the last frame, so a slow frame does not push the rest late.
        std::this_thread::sleep_until(
            _start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(_fixedDeltaTime * (_frames - 1))));
    }
    return true;
}

void HeadlessInput::Poll(std::vector<DeviceEvent>& events) {
    // Added after whatever the caller already holds; clearing then hands each event over once.
    events.insert(events.end(), _pending.begin(), _pending.end());
    _pending.clear();
}

AudioDevice::Voice HeadlessAudio::Play(const SoundRequest& request) {
    ++_plays;
    _last = request;
    return _next++;
}

void HeadlessAudio::Stop(Voice voice) {
    // An audio source passes 0 when it plays for the first time, which is no real stop.
    if (voice != 0)
        ++_stops;
}

void HeadlessAudio::SetVolume(Voice, float) {}

HeadlessDisplay::HeadlessDisplay(int width, int height, RasterFonts& fonts)
    : _width(width), _height(height), _fonts(fonts) {}

void HeadlessDisplay::SaveScreenshot(const DrawList& list, const std::filesystem::path& file) {
    OffscreenRenderer renderer(_width, _height, _fonts);
    renderer.Draw(list);
    renderer.SavePng(file);
}

HeadlessBackend::HeadlessBackend(double fixedDeltaTime, bool paced)
    : _clock(fixedDeltaTime, paced),
      _fonts(std::make_unique<RasterFonts>()),
      _display(std::make_unique<HeadlessDisplay>(kWidth, kHeight, *_fonts)) {}

HeadlessBackend::~HeadlessBackend() = default;

FontDevice& HeadlessBackend::GetFonts() {
    return *_fonts;
}

}  // namespace engine
