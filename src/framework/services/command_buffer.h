#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/container/service.h"

namespace kelvo {

class IUndoCommand {
public:
    virtual ~IUndoCommand() = default;
    virtual void Undo() = 0;
};

// Undo actions grouped into numbered bunches; the latest bunch is undone as a whole.
class CommandBuffer : public IService {
public:
    // Starts the current bunch; a previous current bunch left empty is dropped first.
    void NextCommandBunch(int id);
    // Into the current bunch; ignored while there is none, and for an empty command.
    void AddToCurrentCommandBunch(std::shared_ptr<IUndoCommand> command);
    // Undoes the latest bunch, first added first, and drops it; false when there is none.
    // What its commands record while they undo goes into it and is dropped with it.
    bool UndoLastCommandBunch();
    // Drops the first bunch with `id` without undoing it.
    void RemoveCommand(int id);

    void Remove() override {}

private:
    class UndoCommandBunch {
    public:
        UndoCommandBunch(int id, std::uint64_t serial) : Id(id), Serial(serial) {}

        void Add(std::shared_ptr<IUndoCommand> command) {
            _undoCommandList.push_back(std::move(command));
        }
        bool Empty() const { return _undoCommandList.empty(); }
        // Undoes the steps it held when called, first added first.
        void Undo() const;

        int Id;
        std::uint64_t Serial;  // which bunch this is, whatever the list does meanwhile

    private:
        std::vector<std::shared_ptr<IUndoCommand>> _undoCommandList;
    };

    std::vector<UndoCommandBunch> _undoCommandBunchList;
    std::uint64_t _nextSerial = 0;
};

}  // namespace kelvo
