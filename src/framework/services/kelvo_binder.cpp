/*
 * Keeps values in two levels, first by key and then by value type, so one key can hold one value
 * of each type. The header's templates wrap and unwrap the typed values around these methods. Only
 * registering makes an entry for a key; lookups and removals search without adding one.
 */
#include "framework/services/kelvo_binder.h"

#include "engine/core/log.h"
#include "engine/core/type_name.h"

namespace kelvo {

std::string FullTypeName(const std::type_info& type) {
    return engine::TypeName(type);
}

namespace {

void KeyNotFound(const BindKey& key) {
    engine::Log::Warning("Key <{} is not found in bind dictionary", key.Text());
}

}  // namespace

void KelvoBinder::RegisterValue(const BindKey& key, TypeKey valueType,
                                const std::type_info& valueInfo, std::any value) {
    BindContainer& container = _binds[key];
    // The first value wins: registering int 5 and then int 7 under one key keeps 5 and warns,
    // while a float under that key is stored beside it.
    const auto [it, added] = container.ValueDictionary.try_emplace(valueType, std::move(value));
    if (!added) {
        engine::Log::Warning("Bind <{} - {}> is already exist", key.Text(),
                             FullTypeName(valueInfo));
    }
}

// The pointer leads into the store and holds until that value or its key is removed; adding other
// entries doesn't move it.
const std::any* KelvoBinder::FindValue(const BindKey& key, TypeKey valueType,
                                       const std::type_info& valueInfo) {
    const auto bind = _binds.find(key);
    if (bind == _binds.end()) {
        KeyNotFound(key);
        return nullptr;
    }
    const auto value = bind->second.ValueDictionary.find(valueType);
    if (value == bind->second.ValueDictionary.end()) {
        engine::Log::Warning("Bind <{} - {}> is not registered", key.Text(),
                             FullTypeName(valueInfo));
        return nullptr;
    }
    return &value->second;
}

void KelvoBinder::RemoveValue(const BindKey& key, TypeKey valueType,
                              const std::type_info& valueInfo) {
    const auto bind = _binds.find(key);
    if (bind == _binds.end()) {
        KeyNotFound(key);
        return;
    }
    // Erasing the last value leaves an empty dictionary, so a later lookup warns about the missing
    // type and not about the key.
    if (bind->second.ValueDictionary.erase(valueType) == 0) {
        engine::Log::Warning("Bind <{} - {}> is not found", key.Text(), FullTypeName(valueInfo));
    }
}

void KelvoBinder::RemoveBindKey(const BindKey& key) {
    if (_binds.erase(key) == 0)
        KeyNotFound(key);
}

}  // namespace kelvo
