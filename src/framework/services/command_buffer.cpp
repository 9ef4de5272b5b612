#include "framework/services/command_buffer.h"

#include <algorithm>
#include <utility>

namespace kelvo {

void CommandBuffer::UndoCommandBunch::Undo() const {
    const auto steps = _undoCommandList;  // an undo may add to the list it walks
    for (const auto& command : steps)
        command->Undo();
}

void CommandBuffer::NextCommandBunch(int id) {
    if (!_undoCommandBunchList.empty() && _undoCommandBunchList.back().Empty())
        _undoCommandBunchList.pop_back();
    _undoCommandBunchList.emplace_back(id, _nextSerial++);
}

void CommandBuffer::AddToCurrentCommandBunch(std::shared_ptr<IUndoCommand> command) {
    if (_undoCommandBunchList.empty() || !command)
        return;
    _undoCommandBunchList.back().Add(std::move(command));
}

bool CommandBuffer::UndoLastCommandBunch() {
    if (_undoCommandBunchList.empty())
        return false;
    // Undone in place, then removed: while it undoes it is still current, so steps an undo
    // records land in it and go with it, never in an older, unrelated bunch.
    const UndoCommandBunch bunch = _undoCommandBunchList.back();
    bunch.Undo();
    std::erase_if(_undoCommandBunchList,
                  [&bunch](const UndoCommandBunch& b) { return b.Serial == bunch.Serial; });
    return true;
}

void CommandBuffer::RemoveCommand(int id) {
    const auto found = std::find_if(_undoCommandBunchList.begin(), _undoCommandBunchList.end(),
                                    [id](const UndoCommandBunch& b) { return b.Id == id; });
    if (found != _undoCommandBunchList.end())
        _undoCommandBunchList.erase(found);
}

}  // namespace kelvo
