#include "engine/backend/input_router.h"

#include "engine/input/input.h"

namespace engine {

bool DeviceInputRouter::Route(const std::vector<DeviceEvent>& events, InputSystem& input) {
    for (const DeviceEvent& e : events) {
        switch (e.type) {
        case DeviceEventType::Quit:
            return false;
        case DeviceEventType::KeyDown:
            input.QueueKeyDown(e.key);
            continue;
        case DeviceEventType::SecondaryDown:
            input.QueueSecondaryPress(e.position);
            _last = e.position;
            continue;
        case DeviceEventType::FocusLost:
            if (_held)
                input.QueueRelease(_last);
            _held = false;
            _finger.reset();
            continue;
        case DeviceEventType::TouchDown:
            if (_held)
                continue;
            _finger = e.touchId;
            [[fallthrough]];
        case DeviceEventType::PointerDown:
            input.QueuePress(e.position);
            _held = true;
            break;
        case DeviceEventType::TouchMove:
            if (_finger != e.touchId)
                continue;
            [[fallthrough]];
        case DeviceEventType::PointerMove:
            input.QueueMove(e.position);
            break;
        case DeviceEventType::TouchUp:
            if (_finger != e.touchId)
                continue;
            _finger.reset();
            [[fallthrough]];
        case DeviceEventType::PointerUp:
            input.QueueRelease(e.position);
            _held = false;
            break;
        }
        _last = e.position;
    }
    return true;
}

}  // namespace engine
