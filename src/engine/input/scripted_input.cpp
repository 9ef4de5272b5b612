#include "engine/input/scripted_input.h"

#include <algorithm>

namespace engine {

// The input system is made first, so its hook runs before ours in every frame.
ScriptedInput::ScriptedInput(Engine& engine)
    : _engine(engine), _input(engine.System<InputSystem>()) {
    _hook = _engine.AddStageHook(FrameStage::Input, [this] { QueueDue(); });
}

ScriptedInput::~ScriptedInput() {
    _engine.RemoveStageHook(_hook);
    for (const Later& l : _later)
        _input.Queue(l.event);
}

void ScriptedInput::Tap(Vector2 position) {
    _input.QueuePress(position);
    // Counted from applies rather than from frames, so the release lands one frame after the
    // press whenever in the frame Tap is called.
    _later.push_back(
        {{InputEventType::Release, position, engine::Key::A}, _input.ApplyCount() + 1});
}

void ScriptedInput::QueueDue() {
    const std::int64_t applied = _input.ApplyCount();
    for (const Later& l : _later) {
        if (applied >= l.afterApply)
            _input.Queue(l.event);
    }
    std::erase_if(_later, [applied](const Later& l) { return applied >= l.afterApply; });
}

}  // namespace engine
