/*
 * Keeps content classes under two keys, name and C++ type, and refuses a name registered twice.
 */
#include "engine/content/class_registry.h"

#include <stdexcept>

namespace engine {

void ClassRegistry::Add(ClassInfo info) {
    if (_byName.count(info.name)) {
        throw std::logic_error("class '" + info.name + "' is registered twice");
    }
    const std::type_index type = info.type;
    auto [it, added] = _byName.emplace(info.name, std::move(info));
    // Map nodes never move, so the pointer stays valid as classes are added; a type registered
    // under two names keeps the first.
    _byType.emplace(type, &it->second);
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : &it->second;
}

const ClassInfo* ClassRegistry::Find(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : it->second;
}

ClassRegistry& ClassRegistry::Global() {
    static ClassRegistry registry;
    return registry;
}

}  // namespace engine
