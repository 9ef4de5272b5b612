#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/backend/input_source.h"

namespace engine {

class InputSystem;

// Turns device events into the engine's one pointer. The mouse is the pointer; of the
// fingers, the first one down is, until it lifts, and the others are ignored (two fingers do
// nothing more than one). Losing focus releases a held press where the pointer last was.
class DeviceInputRouter {
public:
    // Queues `events` on `input`; false once one of them asks to quit (those after it are
    // dropped).
    bool Route(const std::vector<DeviceEvent>& events, InputSystem& input);

private:
    std::optional<std::int64_t> _finger;  // the touch that is the pointer
    bool _held = false;
    Vector2 _last;
};

}  // namespace engine
