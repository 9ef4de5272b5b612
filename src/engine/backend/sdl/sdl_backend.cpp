/*
 * Runs the game in an SDL window: frame timing, input, sound and display, tied together by
 * SdlWindowBackend. Each frame the clock waits for its due time, the input turns SDL events into
 * device events, and the display executes a draw list and presents it. Sound opens on its own
 * thread and is joined before its first use, at the latest in the clock's callback after the first
 * frame. The backend sets SDL's hints before it makes the window, and tears its parts down before
 * the window and video system they depend on.
 */
#include "engine/backend/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "engine/backend/draw_list.h"
#include "engine/backend/interrupts.h"
#include "engine/backend/raster/draw_list_executor.h"
#include "engine/backend/raster/raster_fonts.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// A machine with a GPU has a render node; Xvfb and containers have none, and there SDL's
// OpenGL path would run on a software GL under the window texture, slower than drawing to the
// window surface directly.
bool HasRenderDevice() {
    std::error_code error;
    // With the error code a missing directory gives an empty range instead of an exception, so the
    // answer is simply no device.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().starts_with("renderD"))
            return true;
    }
    return false;
}

// SIREN_RENDERER=software or =gpu overrides the guess, for measuring one against the other.
bool UseSoftware(const std::optional<bool>& asked) {
    if (asked)
        return *asked;
    if (const char* env = std::getenv("SIREN_RENDERER")) {
        const std::string_view value(env);
        if (value == "software")
            return true;
        if (value == "gpu")
            return false;
    }
    return !HasRenderDevice();
}

std::string SdlError(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

}  // namespace

// ---------------------------------------------------------------- clock

SdlClock::SdlClock(double frameRate, bool fixedStep)
    : _seconds(1.0 / frameRate),
      _period(std::chrono::duration_cast<clock::duration>(
          std::chrono::duration<double>(1.0 / frameRate))),
      _fixedStep(fixedStep) {}

// The first call returns at once with one nominal period, since there is no earlier frame to
// measure from. Later calls sleep until the due time. False, once the process was interrupted,
// ends the loop.
bool SdlClock::NextFrame(double& unscaledDelta) {
    const double period = _seconds;
    if (Interrupted())
        return false;
    if (!_started) {
        // Interrupting the process quits like closing the window, so the game saves.
        CatchInterrupts();
        _started = true;
        _last = clock::now();
        _due = _last + _period;
        unscaledDelta = period;
        return true;
    }
    // Reached at the start of the second call, when the caller is done with its first frame. The
    // callback is taken out of the member before it runs, so it runs just once.
    if (_afterFirstFrame) {
        const std::function<void()> run = std::move(_afterFirstFrame);
        _afterFirstFrame = nullptr;
        run();
    }
    std::this_thread::sleep_until(_due);
    const clock::time_point now = clock::now();
    const double passed = std::chrono::duration<double>(now - _last).count();
    _last = now;
    // The due time advances by whole periods from the schedule, not from the wake-up, so small
    // delays don't add up. With a 16 ms period and a frame due at 16, waking at 17 still makes the
    // next one due at 32. Waking at 40 leaves 32 in the past, so the due time becomes 40 and the
    // next call hardly sleeps.
    _due += _period;
    // Behind by more than a frame: start over from now instead of hurrying to catch up.
    if (_due < now)
        _due = now;
    // A fixed step reports the nominal period even when the frame came late. Otherwise the real
    // time is capped, so that a long stall doesn't reach the game as one huge step.
    unscaledDelta = _fixedStep ? period : std::min(passed, kMaxFrameTime);
    return true;
}

// ---------------------------------------------------------------- input

SdlInput::SdlInput(bool letterKeys, int logicalWidth, int logicalHeight)
    : _letterKeys(letterKeys), _logicalWidth(logicalWidth), _logicalHeight(logicalHeight) {}

// Drains SDL's queue, appending to whatever the caller already has in the list. One SDL event may
// add no device event at all.
void SdlInput::Poll(std::vector<DeviceEvent>& events) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Handle(event, events);
}

// Keeps presses paired: a pointer or finger release is reported only if its press was accepted
// here, which _mouseHeld and _fingersHeld remember. Moves and releases of an accepted press are
// reported wherever they happen, so a drag may leave the game's area and still end properly.
void SdlInput::Handle(const SDL_Event& event, std::vector<DeviceEvent>& events) {
    const auto push = [&](DeviceEventType type, Vector2 position = {}, std::int64_t id = 0,
                          Key key = Key::A) { events.push_back({type, position, id, key}); };
    switch (event.type) {
    case SDL_QUIT:
        push(DeviceEventType::Quit);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            push(DeviceEventType::FocusLost);
            // Whatever was held is forgotten along with the focus. A button or finger released
            // afterwards finds no press and sends nothing, so FocusLost has to serve as the end of
            // those gestures.
            _mouseHeld = false;
            _fingersHeld.clear();
        }
        break;
    case SDL_KEYDOWN: {
        // Auto-repeat is dropped, so a key held down gives a single KeyDown.
        if (event.key.repeat)
            break;
        const SDL_Keycode code = event.key.keysym.sym;
        // Escape quits whether or not letter keys are enabled.
        if (code == SDLK_ESCAPE) {
            push(DeviceEventType::Quit);
        } else if (_letterKeys && code >= SDLK_a && code <= SDLK_z) {
            // SDL's letter codes are consecutive, so the offset from SDLK_a picks the key: 'c'
            // gives Key::A + 2. This needs Key to list its letters consecutively in the same
            // order.
            push(DeviceEventType::KeyDown, {}, 0,
                 static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a)));
        } else if (_letterKeys && code == SDLK_SPACE) {
            push(DeviceEventType::KeyDown, {}, 0, Key::Space);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN: {
        // Mouse events SDL makes up from a touch are skipped, because the finger events already
        // report it and it would count twice.
        if (event.button.which == SDL_TOUCH_MOUSEID)
            break;
        const auto x = static_cast<float>(event.button.x);
        const auto y = static_cast<float>(event.button.y);
        if (!Inside(x, y))
            break;
        if (event.button.button == SDL_BUTTON_LEFT) {
            _mouseHeld = true;
            push(DeviceEventType::PointerDown, ToEngine(x, y));
        } else if (event.button.button == SDL_BUTTON_RIGHT) {
            push(DeviceEventType::SecondaryDown, ToEngine(x, y));
        }
        break;
    }
    case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            break;
        const auto x = static_cast<float>(event.motion.x);
        const auto y = static_cast<float>(event.motion.y);
        // Without the button held, movement counts only inside; during a drag it is reported
        // outside too.
        if (_mouseHeld || Inside(x, y))
            push(DeviceEventType::PointerMove, ToEngine(x, y));
        break;
    }
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
            !_mouseHeld)
            break;
        _mouseHeld = false;
        push(DeviceEventType::PointerUp, ToEngine(static_cast<float>(event.button.x),
                                                  static_cast<float>(event.button.y)));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // The renderer gives fingers as fractions of the logical screen.
        const float x = event.tfinger.x * static_cast<float>(_logicalWidth);
        const float y = event.tfinger.y * static_cast<float>(_logicalHeight);
        const std::int64_t id = event.tfinger.fingerId;
        // Fingers are told apart by id, so several touches can run at once, each with its own
        // entry.
        const auto held = std::find(_fingersHeld.begin(), _fingersHeld.end(), id);
        if (event.type == SDL_FINGERDOWN) {
            // A second down for an id already held is ignored, and a finger that lands outside is
            // never tracked, so its later moves and release are dropped too.
            if (held == _fingersHeld.end() && Inside(x, y)) {
                _fingersHeld.push_back(id);
                push(DeviceEventType::TouchDown, ToEngine(x, y), id);
            }
        } else if (held != _fingersHeld.end()) {
            // The erase invalidates the iterator held; the event below uses the saved id instead.
            if (event.type == SDL_FINGERUP)
                _fingersHeld.erase(held);
            push(event.type == SDL_FINGERUP ? DeviceEventType::TouchUp : DeviceEventType::TouchMove,
                 ToEngine(x, y), id);
        }
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------- audio

namespace {

// SDL_mixer, opened when a window's sound device starts: a headless run never maps it or the
// codec libraries it brings (about 3 MiB of memory). Loaded once and kept for the process.
struct Mixer {
    // Each signature must match the SDL_mixer function bound to it in LoadMixer, since the cast in
    // Bind hides any mismatch from the compiler.
    int (*OpenAudio)(int, Uint16, int, int) = nullptr;
    int (*AllocateChannels)(int) = nullptr;
    void (*CloseAudio)() = nullptr;
    void (*FreeChunk)(Mix_Chunk*) = nullptr;
    int (*HaltChannel)(int) = nullptr;
    Mix_Chunk* (*LoadWavRw)(SDL_RWops*, int) = nullptr;
    int (*PlayChannelTimed)(int, Mix_Chunk*, int, int) = nullptr;
    int (*Volume)(int, int) = nullptr;
    std::string failure;  // why it could not be loaded; empty once loaded
};

// Looks up one function by name and stores it with the type of the given pointer. On failure the
// pointer is null and failure names the missing function.
template <typename F>
bool Bind(void* library, const char* name, F& function, std::string& failure) {
    function = reinterpret_cast<F>(SDL_LoadFunction(library, name));
    if (!function)
        failure = std::string("the sound library lacks ") + name;
    return function != nullptr;
}

// The static initialiser runs once even if several threads call this, and later calls return the
// same table, a failed load included. Check failure before calling through the pointers, as they
// may be null.
const Mixer& LoadMixer() {
    static const Mixer mixer = [] {
        Mixer m;
        void* library = SDL_LoadObject(SIREN_MIXER_LIBRARY);
        if (!library) {
            m.failure = std::string("cannot load ") + SIREN_MIXER_LIBRARY + ": " + SDL_GetError();
            return m;
        }
        // && stops at the first missing function, so failure names that one and the pointers after
        // it stay null.
        const bool bound = Bind(library, "Mix_OpenAudio", m.OpenAudio, m.failure) &&
                           Bind(library, "Mix_AllocateChannels", m.AllocateChannels, m.failure) &&
                           Bind(library, "Mix_CloseAudio", m.CloseAudio, m.failure) &&
                           Bind(library, "Mix_FreeChunk", m.FreeChunk, m.failure) &&
                           Bind(library, "Mix_HaltChannel", m.HaltChannel, m.failure) &&
                           Bind(library, "Mix_LoadWAV_RW", m.LoadWavRw, m.failure) &&
                           Bind(library, "Mix_PlayChannelTimed", m.PlayChannelTimed, m.failure) &&
                           Bind(library, "Mix_Volume", m.Volume, m.failure);
        if (bound)
            m.failure.clear();
        return m;
    }();
    return mixer;
}

}  // namespace

// Starts opening the device in the background, so construction doesn't wait for it. Until Opened
// has joined the thread, _open and _failure belong to that thread and must not be read elsewhere.
// The lambda captures nothing, so it can serve as SDL's thread function and also be called
// directly when no thread can be made.
SdlAudio::SdlAudio() {
    const auto open = [](void* self) -> int {
        auto& audio = *static_cast<SdlAudio*>(self);
        const Mixer& mix = LoadMixer();
        if (!mix.failure.empty()) {
            audio._failure = mix.failure;
            return 0;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            // SDL keeps its error text per thread, so it is copied here; the thread that logs it
            // later could not read it.
            audio._failure = SDL_GetError();
            return 0;
        }
        if (mix.OpenAudio(kFrequency, AUDIO_S16SYS, 1, 1024) != 0) {
            audio._failure = SDL_GetError();
            // Gives back the audio subsystem at once, because the destructor does so only when
            // _open is set.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return 0;
        }
        mix.AllocateChannels(kChannels);
        audio._open = true;
        return 0;
    };
    _opening = SDL_CreateThread(open, "sound device", this);
    if (!_opening)
        open(this);  // no thread to spare: open it here
}

// Waits for the opening thread, then settles the outcome once: channel slots if the device opened,
// one warning if not. The join is what makes _open and _failure readable without a lock. Repeated
// calls return at once.
void SdlAudio::Opened() {
    if (_settled)
        return;
    if (_opening) {
        SDL_WaitThread(_opening, nullptr);
        _opening = nullptr;
    }
    _settled = true;
    if (_open)
        _channelVoice.assign(kChannels, 0);
    else
        Log::Warning("no sound: {}", _failure);
}

SdlAudio::~SdlAudio() {
    // The thread writes to this object, so it has to finish before the object goes away, even if
    // no sound was ever played.
    Opened();
    if (!_open)
        return;
    const Mixer& mix = LoadMixer();
    // Channel -1 means all channels. They stop before the chunks are freed, as a playing channel
    // still reads its chunk.
    mix.HaltChannel(-1);
    for (auto& [file, chunk] : _chunks) {
        if (chunk)
            mix.FreeChunk(chunk);
    }
    mix.CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Returns a voice number for Stop and SetVolume, or 0 when nothing is played. The first call may
// block until the device has opened, and each file is loaded on its first request and kept.
AudioDevice::Voice SdlAudio::Play(const SoundRequest& request) {
    Opened();
    if (!_open)
        return 0;
    auto it = _chunks.find(request.file);
    if (it == _chunks.end()) {
        // The final 1 makes the mixer close the file stream after loading.
        Mix_Chunk* chunk = LoadMixer().LoadWavRw(SDL_RWFromFile(request.file.c_str(), "rb"), 1);
        if (!chunk)
            Log::Warning("cannot play the sound {}: {}", request.file, SDL_GetError());
        // A failed load is stored as null too, so a bad file is tried and warned about only once.
        it = _chunks.emplace(request.file, chunk).first;
    }
    if (!it->second)
        return 0;
    // The first -1 asks for any free channel. The loop count is the number of repeats after the
    // first run: 0 plays once, -1 goes on forever. The last -1 sets no time limit.
    const int channel = LoadMixer().PlayChannelTimed(-1, it->second, request.loop ? -1 : 0, -1);
    if (channel < 0 || channel >= static_cast<int>(_channelVoice.size()))
        return 0;  // every channel busy: this one is not heard
    // Set on every start, because a channel keeps the volume of its previous sound. MIX_MAX_VOLUME
    // is 128, so 0.5 becomes 64, and values beyond 0 to 1 are clamped.
    LoadMixer().Volume(channel, static_cast<int>(std::lround(
                                    std::clamp(request.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    const Voice voice = _next++;
    // Overwriting the slot retires the voice that used this channel before, so its old number can
    // no longer stop or change the new sound.
    _channelVoice[static_cast<std::size_t>(channel)] = voice;
    ++_plays;
    return voice;
}

// Finds the channel a voice was last given, or -1. Voice 0 is refused first because free slots
// also hold 0. Before Opened has filled the slots nothing is found, so Stop and SetVolume leave
// the mixer alone while the device is opening.
int SdlAudio::ChannelOf(Voice voice) const {
    if (voice == 0)
        return -1;
    for (std::size_t i = 0; i < _channelVoice.size(); ++i) {
        if (_channelVoice[i] == voice)
            return static_cast<int>(i);
    }
    return -1;
}

void SdlAudio::Stop(Voice voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0)
        return;
    // A sound that ended by itself still holds its slot until the channel is reused; halting the
    // idle channel then does nothing.
    LoadMixer().HaltChannel(channel);
    _channelVoice[static_cast<std::size_t>(channel)] = 0;
}

void SdlAudio::SetVolume(Voice voice, float volume) {
    const int channel = ChannelOf(voice);
    if (channel >= 0)
        LoadMixer().Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) *
                                                                 MIX_MAX_VOLUME)));
}

// ---------------------------------------------------------------- display

SdlDisplay::SdlDisplay(SDL_Window* window, const WindowOptions& options, RasterFonts& fonts)
    : _window(window),
      _logicalWidth(options.logicalWidth),
      _logicalHeight(options.logicalHeight),
      _software(UseSoftware(options.software)) {
    if (!_software)
        _renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    // Also the way out when no accelerated renderer can be made: the window falls back to
    // software, and _software is corrected to say what is really used.
    if (!_renderer) {
        _software = true;
        _renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!_renderer)
        throw std::runtime_error(SdlError("cannot draw in the window"));
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderSetLogicalSize(_renderer, _logicalWidth, _logicalHeight);
    _executor = std::make_unique<DrawListExecutor>(_renderer, fonts);
    _executor->SetRasterThreads(4);
}

SdlDisplay::~SdlDisplay() {
    // The executor's textures belong to the renderer, so it goes first.
    _executor.reset();
    if (_renderer)
        SDL_DestroyRenderer(_renderer);
}

std::string SdlDisplay::RendererName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(_renderer, &info) != 0)
        return "unknown";
    return info.name;
}

// Draws and shows one frame, and adds the time for both to the counters. The first call also
// records the wall-clock time of the first frame.
void SdlDisplay::Present(const DrawList& list) {
    const auto start = std::chrono::steady_clock::now();
    _executor->Execute(list);
    SDL_RenderPresent(_renderer);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!_firstPresent) {
        _firstPresent = std::chrono::system_clock::now();
        // The sign that the game is up, for a tool that drives the window: the window is there
        // and the frame loop runs, so input and the signals for a dump are taken from now on.
        Log::Info("the window shows its first frame");
    }
    ++_presents;
    _presentSeconds += took;
    _longestPresent = std::max(_longestPresent, took);
}

// Draws the list again rather than reading what was last presented, since the back buffer's
// content is not defined after a present. The new drawing is read back but not presented.
void SdlDisplay::SaveScreenshot(const DrawList& list, const std::filesystem::path& file) {
    _executor->Execute(list);
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(_renderer, &width, &height) != 0)
        throw std::runtime_error(SdlError(("cannot take the screenshot " + file.string()).c_str()));
    // The whole window, bars included: reading with the logical size set would give only the
    // game's area.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32,
                                                          SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        throw std::runtime_error(SdlError(("cannot take the screenshot " + file.string()).c_str()));
    SDL_RenderSetLogicalSize(_renderer, 0, 0);
    SDL_RenderSetViewport(_renderer, nullptr);
    const int read = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32,
                                          surface->pixels, surface->pitch);
    // Restored before the result is checked, so a failed read doesn't leave later frames drawn
    // without scaling.
    SDL_RenderSetLogicalSize(_renderer, _logicalWidth, _logicalHeight);
    if (read != 0) {
        SDL_FreeSurface(surface);
        throw std::runtime_error(SdlError(("cannot take the screenshot " + file.string()).c_str()));
    }
    try {
        SavePng(surface, file);
    } catch (...) {
        SDL_FreeSurface(surface);
        throw;
    }
    SDL_FreeSurface(surface);
}

Vector2 SdlDisplay::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Turns an engine position, with y upwards from the bottom, into window coordinates with y
// downwards. Take an 800 x 600 logical size in a 1600 x 1400 window: the scale is 2 and the bars
// put the viewport at y = 50 logical pixels. Engine (100, 500) flips to y = 100, then gives x =
// 100 * 2 = 200 and y = (50 + 100) * 2 = 300.
Vector2 SdlDisplay::EngineToWindow(Vector2 engine) const {
    SDL_Rect viewport;
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetViewport(_renderer, &viewport);  // logical pixels
    SDL_RenderGetScale(_renderer, &scaleX, &scaleY);
    int outputW = 0, outputH = 0;
    SDL_GetRendererOutputSize(_renderer, &outputW, &outputH);
    const Vector2 window = WindowSize();
    // On a high-density display the output has more pixels than the window has points. With twice
    // the pixels the scale doubles and this factor is 0.5, so the result stays the same. An
    // unknown output size counts as one to one.
    const float pointsPerPixelX = outputW > 0 ? window.x / static_cast<float>(outputW) : 1;
    const float pointsPerPixelY = outputH > 0 ? window.y / static_cast<float>(outputH) : 1;
    const float x = engine.x;
    const float y = static_cast<float>(_logicalHeight) - engine.y;
    return {(static_cast<float>(viewport.x) + x) * scaleX * pointsPerPixelX,
            (static_cast<float>(viewport.y) + y) * scaleY * pointsPerPixelY};
}

// ---------------------------------------------------------------- backend

SdlWindowBackend::SdlWindowBackend(const WindowOptions& options)
    : _clock(options.frameRate, options.fixedStep) {
    // Decided before the window exists, because the hint below depends on it.
    const bool software = UseSoftware(options.software);
    // Without this SDL puts an OpenGL texture behind even a software window: on a machine
    // with no GPU that alone costs about 150 ms at start and 90 MiB.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, software ? "0" : "1");
    // Fingers come as fingers; the mouse events SDL would make up from them are not wanted.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The window is the only place a player sees; it keeps its desktop's compositor.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // SDL reads this when a texture is created, so it must be set before the display makes its
    // first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Without a display to reach SDL would fall back to drivers that show nothing (after
    // complaints of its own); say what is missing instead.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY")) {
        throw std::runtime_error("cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY "
                                 "are not set)");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(SdlError("cannot open a window"));
    const char* driver = SDL_GetCurrentVideoDriver();
    // These drivers can still be chosen through SDL_VIDEODRIVER, which the check above lets pass.
    if (driver && (std::string_view(driver) == "dummy" || std::string_view(driver) == "offscreen")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(std::string("cannot open a window: the video driver '") + driver +
                                 "' shows nothing");
    }
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        // The message is built before the subsystem quits, as that could change SDL's error text.
        const std::string why = SdlError("cannot open a window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(why);
    }
    try {
        _fonts = std::make_unique<RasterFonts>();
        WindowOptions shown = options;
        // Hands the decision already made to the display, so its renderer choice agrees with the
        // framebuffer hint.
        shown.software = software;
        _display = std::make_unique<SdlDisplay>(_window, shown, *_fonts);
    } catch (...) {
        // The destructor doesn't run when a constructor throws, so the window and subsystems are
        // released here, the display first as its renderer draws into the window.
        _display.reset();
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw;
    }
    _input = std::make_unique<SdlInput>(options.letterKeys, options.logicalWidth,
                                        options.logicalHeight);
    _audio = std::make_unique<SdlAudio>();
    // The device opens while the first frame is made; a missing one is told of right after.
    _clock.AfterFirstFrame([this] { _audio->Opened(); });
}

// The order matters: the audio joins its thread, the display destroys its renderer before the
// window, and the fonts outlive the display, whose executor refers to them.
SdlWindowBackend::~SdlWindowBackend() {
    _audio.reset();
    _display.reset();
    if (_window)
        SDL_DestroyWindow(_window);
    _fonts.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

FontDevice& SdlWindowBackend::GetFonts() {
    return *_fonts;
}

}  // namespace engine
