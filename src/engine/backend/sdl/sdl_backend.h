#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/backend.h"
#include "engine/core/math.h"

struct SDL_Window;
struct SDL_Renderer;
struct Mix_Chunk;
union SDL_Event;
struct SDL_Thread;

namespace engine {

class DrawListExecutor;
class RasterFonts;

struct WindowOptions {
    std::string title = "Siren City";
    int width = 540, height = 960;            // window size at start, in window points
    int logicalWidth = 1080, logicalHeight = 1920;  // what the engine lays out and draws
    double frameRate = 91;                    // frames per second the clock holds
    // Every frame reports exactly 1 / frameRate (still paced), so a windowed run repeats.
    bool fixedStep = false;
    // Letter keys and Space reach the game (the developer shortcuts); Escape always quits.
    bool letterKeys = false;
    // Software rendering straight to the window surface, no GPU texture in between. Empty:
    // software when the machine has no render device (no GPU, a virtual X server).
    std::optional<bool> software;
};

// Frames held to the target rate by the wall clock, not by the display's refresh: each
// frame starts one period after the last one was due, so an occasional slow frame does not
// shift the rest. The frame time reported is what really passed, at most kMaxFrameTime so a
// stalled window does not make the city jump.
class SdlClock : public FrameClock {
public:
    static constexpr double kMaxFrameTime = 0.1;

    SdlClock(double frameRate, bool fixedStep);
    bool NextFrame(double& unscaledDelta) override;
    // Runs once, before the second frame: when the first one has been shown.
    void AfterFirstFrame(std::function<void()> run) { _afterFirstFrame = std::move(run); }

private:
    std::function<void()> _afterFirstFrame;
    using clock = std::chrono::steady_clock;
    double _seconds;  // the period as reported: exactly 1 / frame rate, as headless frames
    clock::duration _period;
    bool _fixedStep;
    bool _started = false;
    clock::time_point _due;
    clock::time_point _last;
};

// Mouse, fingers, keys, focus and the window's close button (Escape closes too). The
// renderer hands pointer positions over already on the logical screen (top-left origin);
// they reach the engine in its screen pixels (bottom-left origin, y up). A press in the
// letterbox bars is dropped, with the moves and the release that belong to it. Mouse events
// SDL makes up from fingers are ignored: the fingers themselves come through.
class SdlInput : public InputSource {
public:
    SdlInput(bool letterKeys, int logicalWidth, int logicalHeight);
    void Poll(std::vector<DeviceEvent>& events) override;
    // One SDL event, as Poll handles it.
    void Handle(const SDL_Event& event, std::vector<DeviceEvent>& events);

    // Logical pixels from the top-left to engine screen pixels.
    Vector2 ToEngine(float x, float y) const {
        return {x, static_cast<float>(_logicalHeight) - y};
    }

private:
    bool Inside(float x, float y) const {
        return x >= 0 && y >= 0 && x < static_cast<float>(_logicalWidth) &&
               y < static_cast<float>(_logicalHeight);
    }

    bool _letterKeys;
    int _logicalWidth, _logicalHeight;
    bool _mouseHeld = false;
    std::vector<std::int64_t> _fingersHeld;
};

// SDL_mixer at the rate and layout of the game's WAV files. Chunks are loaded once per file;
// voices are mixer channels, named so that a channel taken over by a newer sound no longer
// answers to the old voice. Pitch is not applied (the mixer plays at recorded speed). With no
// audio device: one warning, and every Play gives 0.
//
// The device opens on a thread of its own (finding out that there is none can take 100 ms),
// so the first frame does not wait for it; the first call that needs it does.
class SdlAudio : public AudioDevice {
public:
    static constexpr int kFrequency = 22050;
    static constexpr int kChannels = 32;

    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool IsOpen() {
        Opened();
        return _open;
    }
    // Waits for the device to be open (or known missing); says why once if it is missing.
    void Opened();
    Voice Play(const SoundRequest& request) override;
    void Stop(Voice voice) override;
    void SetVolume(Voice voice, float volume) override;

    std::int64_t PlayCount() const { return _plays; }

private:
    int ChannelOf(Voice voice) const;

    SDL_Thread* _opening = nullptr;  // an SDL thread, so SDL frees what it keeps per thread
    std::string _failure;  // set by the opening thread
    bool _settled = false;  // the opening is over and has been told of
    bool _open = false;
    std::unordered_map<std::string, Mix_Chunk*> _chunks;  // null: could not be read
    std::vector<Voice> _channelVoice;                     // voice last started on each channel
    Voice _next = 1;
    std::int64_t _plays = 0;
};

// The window's renderer: draws each frame's list at the logical size, letterboxed.
class SdlDisplay : public Display {
public:
    SdlDisplay(SDL_Window* window, const WindowOptions& options, RasterFonts& fonts);
    ~SdlDisplay() override;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    int Width() const override { return _logicalWidth; }
    int Height() const override { return _logicalHeight; }
    bool ShowsFrames() const override { return true; }
    void Present(const DrawList& list) override;
    // What the window shows, at the window's pixel size, bars included.
    void SaveScreenshot(const DrawList& list, const std::filesystem::path& file) override;

    // An engine screen point (bottom-left origin, logical pixels) as window points from the
    // window's top-left, through the renderer's letterbox.
    Vector2 EngineToWindow(Vector2 engine) const;
    // The window's size in points.
    Vector2 WindowSize() const;

    bool Software() const { return _software; }
    std::string RendererName() const;
    // Frames presented so far, and how long drawing and presenting them took.
    std::int64_t PresentCount() const { return _presents; }
    double PresentSeconds() const { return _presentSeconds; }
    double LongestPresent() const { return _longestPresent; }
    // When the first frame was shown, on the system clock; empty before. That moment is also
    // logged ("the window shows its first frame").
    std::optional<std::chrono::system_clock::time_point> FirstPresent() const {
        return _firstPresent;
    }
    DrawListExecutor& Executor() { return *_executor; }

private:
    SDL_Window* _window;
    SDL_Renderer* _renderer = nullptr;
    int _logicalWidth, _logicalHeight;
    bool _software = false;
    std::unique_ptr<DrawListExecutor> _executor;
    std::int64_t _presents = 0;
    double _presentSeconds = 0;
    double _longestPresent = 0;
    std::optional<std::chrono::system_clock::time_point> _firstPresent;
};

// The desktop window: "Siren City", portrait, resizable, high-DPI aware. Throws
// std::runtime_error saying why when no window can be opened (no display, a dummy video
// driver).
class SdlWindowBackend : public Backend {
public:
    explicit SdlWindowBackend(const WindowOptions& options = {});
    ~SdlWindowBackend() override;
    SdlWindowBackend(const SdlWindowBackend&) = delete;
    SdlWindowBackend& operator=(const SdlWindowBackend&) = delete;

    Display& GetDisplay() override { return *_display; }
    FontDevice& GetFonts() override;
    AudioDevice& GetAudio() override { return *_audio; }
    InputSource& GetInput() override { return *_input; }
    FrameClock& GetClock() override { return _clock; }

    SdlDisplay& Window() { return *_display; }
    SdlInput& WindowInput() { return *_input; }
    SdlAudio& Mixer() { return *_audio; }

private:
    SdlClock _clock;
    std::unique_ptr<RasterFonts> _fonts;
    SDL_Window* _window = nullptr;
    std::unique_ptr<SdlInput> _input;
    std::unique_ptr<SdlAudio> _audio;
    std::unique_ptr<SdlDisplay> _display;
};

}  // namespace engine
