#pragma once

#include "engine/backend/audio_device.h"
#include "engine/backend/display.h"
#include "engine/backend/font_device.h"
#include "engine/backend/frame_clock.h"
#include "engine/backend/input_source.h"

namespace engine {

// A platform: the devices the engine runs on. Headless is one complete backend, the window
// another; nothing above the backend knows which one runs. The devices live as long as the
// backend.
class Backend {
public:
    virtual ~Backend() = default;
    virtual Display& GetDisplay() = 0;
    virtual FontDevice& GetFonts() = 0;
    virtual AudioDevice& GetAudio() = 0;
    virtual InputSource& GetInput() = 0;
    virtual FrameClock& GetClock() = 0;
};

// The running engine's backend (the engine's own headless one unless another was set).
Backend& CurrentBackend();

}  // namespace engine
