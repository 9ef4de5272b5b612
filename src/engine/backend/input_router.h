#pragma once

#include <cstdint>
#include <vector>

#include "engine/backend/input_source.h"

namespace engine {

class InputSystem;

// Hands device events to the engine's input: the mouse as the pointer, fingers by their ids
// (the input system makes the first one down the pointer). Losing focus lifts the mouse button
// and every finger where they last were.
class DeviceInputRouter {
public:
    // Queues `events` on `input`; false once one of them asks to quit (those after it are
    // dropped).
    bool Route(const std::vector<DeviceEvent>& events, InputSystem& input);

private:
    struct Finger {
        std::int64_t id;
        Vector2 at;
    };
    std::vector<Finger> _fingers;
    bool _mouseHeld = false;
    Vector2 _mouse;
};

}  // namespace engine
