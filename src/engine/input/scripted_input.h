#pragma once

#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "engine/input/input.h"

namespace engine {

// Input written by a test or a demo script instead of a person. Each call queues like the
// backend does, so it takes effect at the Input stage of the coming frame. Must not outlive
// its engine.
class ScriptedInput {
public:
    explicit ScriptedInput(Engine& engine = Engine::Current());
    // Releases still waiting are queued, so the pointer does not stay down.
    ~ScriptedInput();
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    void Press(Vector2 position) { _input.QueuePress(position); }
    void MoveTo(Vector2 position) { _input.QueueMove(position); }
    void Release(Vector2 position) { _input.QueueRelease(position); }
    // Pressed in the coming frame and released in the one after.
    void Tap(Vector2 position);
    void Key(engine::Key key) { _input.QueueKeyDown(key); }
    void RightClick(Vector2 position) { _input.QueueSecondaryPress(position); }

private:
    void QueueDue();

    struct Later {
        InputEvent event;
        std::int64_t afterApply;  // queued once the input system has applied this many times
    };
    Engine& _engine;
    InputSystem& _input;
    std::uint64_t _hook = 0;
    std::vector<Later> _later;
};

}  // namespace engine
