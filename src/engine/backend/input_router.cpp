/*
 * Queues a batch of device events in the order they came, while keeping track of the fingers that
 * are down, the mouse button and the last mouse position. That state outlives the call, so a press
 * from one batch can be lifted by a focus loss in a later one.
 */
#include "engine/backend/input_router.h"

#include <algorithm>

#include "engine/input/input.h"

namespace engine {

bool DeviceInputRouter::Route(const std::vector<DeviceEvent>& events, InputSystem& input) {
    auto finger = [this](std::int64_t id) {
        return std::find_if(_fingers.begin(), _fingers.end(),
                            [id](const Finger& f) { return f.id == id; });
    };
    for (const DeviceEvent& e : events) {
        switch (e.type) {
            case DeviceEventType::Quit:
                // Events before the quit stay queued, and the held state is left as it was.
                return false;
            case DeviceEventType::KeyDown:
                input.QueueKeyDown(e.key);
                break;
            case DeviceEventType::SecondaryDown:
                input.QueueSecondaryPress(e.position);
                _mouse = e.position;
                break;
            case DeviceEventType::PointerDown:
                input.QueuePress(e.position);
                _mouseHeld = true;
                _mouse = e.position;
                break;
            case DeviceEventType::PointerMove:
                input.QueueMove(e.position);
                _mouse = e.position;
                break;
            case DeviceEventType::PointerUp:
                input.QueueRelease(e.position);
                _mouseHeld = false;
                _mouse = e.position;
                break;
            case DeviceEventType::TouchDown:
                // A repeated down for a finger already held is dropped, so one id is never listed
                // twice.
                if (finger(e.touchId) == _fingers.end()) {
                    _fingers.push_back({e.touchId, e.position});
                    input.QueueTouchDown(e.touchId, e.position);
                }
                break;
            case DeviceEventType::TouchMove:
                if (auto f = finger(e.touchId); f != _fingers.end()) {
                    f->at = e.position;
                    input.QueueTouchMove(e.touchId, e.position);
                }
                break;
            case DeviceEventType::TouchUp:
                // A finger that a focus loss already lifted is no longer listed, so its late up is
                // not queued again.
                if (auto f = finger(e.touchId); f != _fingers.end()) {
                    _fingers.erase(f);
                    input.QueueTouchUp(e.touchId, e.position);
                }
                break;
            case DeviceEventType::FocusLost:
                // Pressed at (10, 20) and moved to (30, 40), the mouse is released at (30, 40),
                // since moves update _mouse too.
                if (_mouseHeld)
                    input.QueueRelease(_mouse);
                _mouseHeld = false;
                for (const Finger& f : _fingers)
                    input.QueueTouchUp(f.id, f.at);
                _fingers.clear();
                break;
        }
    }
    return true;
}

}  // namespace engine
