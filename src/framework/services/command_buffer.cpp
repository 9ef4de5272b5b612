#include "framework/services/command_buffer.h"

#include <algorithm>
#include <utility>

namespace kelvo {

void CommandBuffer::UndoCommandBunch::Undo() {
    for (const auto& command : _undoCommandList)
        command->Undo();
}

void CommandBuffer::NextCommandBunch(int id) {
    if (!_undoCommandBunchList.empty() && _undoCommandBunchList.back().Empty())
        _undoCommandBunchList.pop_back();
    _undoCommandBunchList.emplace_back(id);
}

void CommandBuffer::AddToCurrentCommandBunch(std::shared_ptr<IUndoCommand> command) {
    if (_undoCommandBunchList.empty() || !command)
        return;
    _undoCommandBunchList.back().Add(std::move(command));
}

bool CommandBuffer::UndoLastCommandBunch() {
    if (_undoCommandBunchList.empty())
        return false;
    UndoCommandBunch bunch = std::move(_undoCommandBunchList.back());
    _undoCommandBunchList.pop_back();
    bunch.Undo();
    return true;
}

void CommandBuffer::RemoveCommand(int id) {
    const auto found = std::find_if(_undoCommandBunchList.begin(), _undoCommandBunchList.end(),
                                    [id](const UndoCommandBunch& b) { return b.Id == id; });
    if (found != _undoCommandBunchList.end())
        _undoCommandBunchList.erase(found);
}

}  // namespace kelvo
