#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {

enum class DeviceEventType {
    PointerDown,  // left mouse button
    PointerMove,
    PointerUp,
    SecondaryDown,  // right mouse button
    TouchDown,      // a finger, told apart by touchId
    TouchMove,
    TouchUp,
    KeyDown,
    FocusLost,  // the window lost the keyboard focus: a held press is released
    Quit,       // the player asked to close the game
};

// One thing a device saw. Positions are in the engine's screen pixels: origin at the bottom
// left, y up (a backend whose y grows downwards flips it, and maps window pixels to the
// logical screen, before reporting).
struct DeviceEvent {
    DeviceEventType type = DeviceEventType::PointerMove;
    Vector2 position;
    std::int64_t touchId = 0;  // touch events
    Key key = Key::A;          // KeyDown
};

// Where the pointer, touches, keys and the request to quit come from. Polled once per frame,
// before the frame's Input stage.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Appends what happened since the last poll, in order.
    virtual void Poll(std::vector<DeviceEvent>& events) = 0;
};

}  // namespace engine
