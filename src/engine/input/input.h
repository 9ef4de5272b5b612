#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Engine;

// The keys the game reads: the letters and the space bar.
enum class Key {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Space
};
inline constexpr int kKeyCount = static_cast<int>(Key::Space) + 1;

// SecondaryPress is the right mouse button going down; the pointer moves there too.
enum class InputEventType { Press, Move, Release, KeyDown, SecondaryPress };

// Which finger a pointer event is about: the backend's own id of the finger, or kMouse.
using TouchId = std::int64_t;
inline constexpr TouchId kMouse = -1;

// One thing the backend saw. Positions are pixels with the origin at the bottom left of the
// screen (a backend whose y grows downwards flips it before queueing).
struct InputEvent {
    InputEventType type = InputEventType::Move;
    Vector2 position;      // pointer events
    Key key = Key::A;      // KeyDown
    TouchId touch = kMouse;  // Press, Move, Release of a finger
};

// A finger on the screen.
struct Touch {
    TouchId id = kMouse;
    Vector2 position;
    bool operator==(const Touch&) const = default;
};

// The pointer, the fingers and the keyboard. The backend queues events whenever it sees them;
// the Input stage of the next frame applies them all, in order, so the "this frame" answers
// hold for exactly that frame, also for a press and release that arrive together.
//
// Every finger down is listed with its id until it lifts. The pointer is the mouse, or the
// finger that went down while there was no pointer down; it stays that finger until it lifts
// (no other finger takes over). Only the pointer's events reach FrameEvents, so the UI and
// everything written for one pointer see one. Main thread only.
class InputSystem {
public:
    explicit InputSystem(Engine& engine);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    void Queue(const InputEvent& event) { _queue.push_back(event); }
    void QueuePress(Vector2 position) { Queue({InputEventType::Press, position, Key::A}); }
    void QueueMove(Vector2 position) { Queue({InputEventType::Move, position, Key::A}); }
    void QueueRelease(Vector2 position) { Queue({InputEventType::Release, position, Key::A}); }
    void QueueKeyDown(Key key) { Queue({InputEventType::KeyDown, {}, key}); }
    void QueueTouchDown(TouchId id, Vector2 position) {
        Queue({InputEventType::Press, position, Key::A, id});
    }
    void QueueTouchMove(TouchId id, Vector2 position) {
        Queue({InputEventType::Move, position, Key::A, id});
    }
    void QueueTouchUp(TouchId id, Vector2 position) {
        Queue({InputEventType::Release, position, Key::A, id});
    }
    void QueueSecondaryPress(Vector2 position) {
        Queue({InputEventType::SecondaryPress, position, Key::A});
    }

    Vector2 PointerPosition() const { return _position; }
    bool PressedThisFrame() const { return _pressedThisFrame; }
    bool ReleasedThisFrame() const { return _releasedThisFrame; }
    // Down now, or pressed at some point this frame (a tap inside one frame counts).
    bool Held() const { return _held || _pressedThisFrame; }
    bool KeyDownThisFrame(Key key) const;
    // The right mouse button went down this frame.
    bool SecondaryPressedThisFrame() const { return _secondaryPressedThisFrame; }
    // The fingers down now, in the order they went down.
    const std::vector<Touch>& Touches() const { return _touches; }
    // Fingers down, plus the mouse while its button is held (it stands in for a finger).
    int TouchCount() const {
        return static_cast<int>(_touches.size()) + (_pointerTouch == kMouse && Held() ? 1 : 0);
    }

    // Whether the backend shows the system's mouse cursor over the window.
    bool CursorVisible() const { return _cursorVisible; }
    void SetCursorVisible(bool visible) { _cursorVisible = visible; }

    // This frame's events as applied, in order. A press while already down reads as a move,
    // and so does a release while up, so presses and releases always alternate here.
    const std::vector<InputEvent>& FrameEvents() const { return _frameEvents; }
    // Input stages run so far.
    std::int64_t ApplyCount() const { return _applyCount; }

private:
    void Apply();
    // A finger's event: kept in Touches; false when it is not the pointer's.
    bool ApplyTouch(InputEvent& e);

    Engine& _engine;
    std::uint64_t _hook = 0;
    std::vector<InputEvent> _queue;
    std::vector<InputEvent> _frameEvents;
    std::array<bool, kKeyCount> _keysDown{};
    std::vector<Touch> _touches;
    TouchId _pointerTouch = kMouse;  // the finger that is the pointer, while one is
    Vector2 _position;
    bool _held = false;
    bool _pressedThisFrame = false;
    bool _releasedThisFrame = false;
    bool _secondaryPressedThisFrame = false;
    bool _cursorVisible = true;
    std::int64_t _applyCount = 0;
};

// The running engine's input, as game code reads it. Button 0 is the pointer: the left mouse
// button or the first finger. Of button 1, the right mouse button, only its going down is
// known (nothing needs more); other buttons always read up.
class Input {
public:
    static Vector2 MousePosition() { return Current().PointerPosition(); }
    static bool GetMouseButtonDown(int button) {
        if (button == 1)
            return Current().SecondaryPressedThisFrame();
        return button == 0 && Current().PressedThisFrame();
    }
    static bool GetMouseButton(int button) { return button == 0 && Current().Held(); }
    static bool GetMouseButtonUp(int button) {
        return button == 0 && Current().ReleasedThisFrame();
    }
    // Fingers on the screen (the mouse counts as one while held).
    static int TouchCount() { return Current().TouchCount(); }
    // One of the fingers down, 0 <= index < the number of fingers, in the order they went down.
    static Touch GetTouch(int index) {
        return Current().Touches().at(static_cast<std::size_t>(index));
    }
    static bool GetKeyDown(Key key) { return Current().KeyDownThisFrame(key); }

    static InputSystem& Current();
};

// The system's mouse cursor of the running engine.
class Cursor {
public:
    static bool Visible() { return Input::Current().CursorVisible(); }
    static void SetVisible(bool visible) { Input::Current().SetCursorVisible(visible); }
};

}  // namespace engine
