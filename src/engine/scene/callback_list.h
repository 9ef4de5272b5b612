#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

// The components that receive one per-frame callback, in creation order. Joining and leaving
// are cheap at any time: leavers leave a hole, joiners wait until the next Prepare, so a walk
// in progress is never disturbed and sees only who was listed when it began.
class CallbackList {
public:
    // `slot`: which of a component's list indexes this list uses.
    explicit CallbackList(int slot) : _slot(slot) {}

    void Add(Component& component);
    void Remove(Component& component) {
        // Inline for the common case: components without per-frame work are never listed.
        if (IndexOf(component) != kNotListed)
            RemoveListed(component);
    }
    // Fills holes and merges joiners in creation order; call between walks.
    void Prepare();

    template <typename F>
    void Walk(F&& visit) {
        const std::size_t count = _entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (Component* c = _entries[i])
                visit(*c);
        }
    }

    std::size_t Size() const { return _entries.size() - _holes + _joining.size(); }

private:
    static constexpr std::int32_t kNotListed = -1;
    static constexpr std::int32_t kJoining = -2;

    std::int32_t& IndexOf(Component& c) const { return c._listIndex[_slot]; }
    void RemoveListed(Component& component);

    int _slot;
    std::vector<Component*> _entries;  // null: left since the last Prepare
    std::vector<Component*> _joining;
    std::size_t _holes = 0;
};

}  // namespace engine
