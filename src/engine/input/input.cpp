/*
 * Turns queued input events into per-frame pointer, finger and key state. A hook on the Input
 * stage runs Apply, which clears the last frame's answers and replays the queue in order. Finger
 * events first pass through ApplyTouch, which updates the finger list and lets through only those
 * of the pointer finger; mouse and key events skip it. The hook captures this object, so the
 * destructor removes it.
 */
#include "engine/input/input.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

InputSystem::InputSystem(Engine& engine) : _engine(engine) {
    _hook = _engine.AddStageHook(FrameStage::Input, [this] { Apply(); });
}

InputSystem::~InputSystem() {
    _engine.RemoveStageHook(_hook);
}

bool InputSystem::KeyDownThisFrame(Key key) const {
    const auto index = static_cast<std::size_t>(key);
    // A negative value cast to size_t becomes huge, so this one test rejects values out of range
    // on either side.
    return index < _keysDown.size() && _keysDown[index];
}

void InputSystem::Apply() {
    ++_applyCount;
    _pressedThisFrame = false;
    _releasedThisFrame = false;
    _secondaryPressedThisFrame = false;
    _keysDown.fill(false);
    _frameEvents.clear();
    // Swapped out first: whatever reacts to this frame's input queues for the next frame.
    std::vector<InputEvent> events;
    events.swap(_queue);
    for (InputEvent e : events) {
        // ApplyTouch may also rewrite the type of this local copy, so it must run before the
        // switch.
        if (e.touch != kMouse && e.type != InputEventType::KeyDown && !ApplyTouch(e))
            continue;
        switch (e.type) {
            case InputEventType::Press:
                if (_held) {
                    e.type = InputEventType::Move;
                } else {
                    _held = true;
                    _pressedThisFrame = true;
                }
                _position = e.position;
                break;
            case InputEventType::Release:
                if (_held) {
                    // The pressed flag stays set, so Held() is still true this frame after a press
                    // and release that arrive together.
                    _held = false;
                    _releasedThisFrame = true;
                } else {
                    e.type = InputEventType::Move;
                }
                _position = e.position;
                break;
            case InputEventType::Move:
                _position = e.position;
                break;
            case InputEventType::SecondaryPress:
                _secondaryPressedThisFrame = true;
                _position = e.position;
                break;
            case InputEventType::KeyDown: {
                const auto index = static_cast<std::size_t>(e.key);
                if (index < _keysDown.size())
                    _keysDown[index] = true;
                break;
            }
        }
        _frameEvents.push_back(e);
    }
    // Keep the capacity for the next frame.
    events.clear();
    // Swapping back over a queue that has new events would lose them with the local vector.
    if (_queue.empty())
        _queue.swap(events);
}

bool InputSystem::ApplyTouch(InputEvent& e) {
    auto it = std::find_if(_touches.begin(), _touches.end(),
                           [&](const Touch& t) { return t.id == e.touch; });
    switch (e.type) {
        case InputEventType::Press:
        case InputEventType::SecondaryPress:
            if (it != _touches.end()) {
                it->position = e.position;  // a repeated down: it moved
                e.type = InputEventType::Move;
                return e.touch == _pointerTouch;
            }
            _touches.push_back({e.touch, e.position});
            e.type = InputEventType::Press;
            if (_pointerTouch != kMouse || _held)
                return false;  // a further finger; the pointer is down already
            _pointerTouch = e.touch;
            return true;
        case InputEventType::Move:
            if (it == _touches.end())
                return false;
            it->position = e.position;
            return e.touch == _pointerTouch;
        case InputEventType::Release:
            if (it == _touches.end())
                return false;
            // Erasing keeps the remaining fingers in the order they went down.
            _touches.erase(it);
            if (e.touch != _pointerTouch)
                return false;
            // Fingers still down are not promoted: if 7 is the pointer and 9 lands, then 7 lifts,
            // 9 stays listed but its events are held back, and the next new finger becomes the
            // pointer.
            _pointerTouch = kMouse;
            return true;
        case InputEventType::KeyDown:
            break;
    }
    return false;
}

InputSystem& Input::Current() {
    return Engine::Current().System<InputSystem>();
}

}  // namespace engine
