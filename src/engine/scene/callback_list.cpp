/*
 * Keeps a per-frame list sorted by creation while members come and go. Each component stores its
 * own place, so leaving the main list needs no search; Prepare then closes the gaps, merges the
 * joiners and renumbers.
 */
#include "engine/scene/callback_list.h"

#include <algorithm>

namespace engine {

void CallbackList::Add(Component& component) {
    std::int32_t& index = IndexOf(component);
    if (index != kNotListed)
        return;
    index = kJoining;
    _joining.push_back(&component);
}

void CallbackList::RemoveListed(Component& component) {
    std::int32_t& index = IndexOf(component);
    if (index == kJoining) {
        _joining.erase(std::find(_joining.begin(), _joining.end(), &component));
    } else if (index >= 0) {
        // The slot stays, so a walk in progress keeps its positions and skips the null.
        _entries[static_cast<std::size_t>(index)] = nullptr;
        ++_holes;
    }
    index = kNotListed;
}

void CallbackList::Prepare() {
    if (_holes == 0 && _joining.empty())
        return;
    if (_holes > 0)
        std::erase(_entries, nullptr);
    _holes = 0;
    if (!_joining.empty()) {
        auto bySequence = [](const Component* a, const Component* b) {
            return a->_sequence < b->_sequence;
        };
        std::sort(_joining.begin(), _joining.end(), bySequence);
        const auto middle = static_cast<std::ptrdiff_t>(_entries.size());
        _entries.insert(_entries.end(), _joining.begin(), _joining.end());
        _joining.clear();
        // Both halves are sorted: sequences 1, 4, 7 and joiners 3, 9 become 1, 3, 4, 7, 9.
        std::inplace_merge(_entries.begin(), _entries.begin() + middle, _entries.end(), bySequence);
    }
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        IndexOf(*_entries[i]) = static_cast<std::int32_t>(i);
    }
}

}  // namespace engine
