/*
 * Hands out and takes back the slots behind object handles. Register reuses the most recently
 * freed slot before growing the table. Release raises the slot's generation, so handles to the
 * former occupant stop matching.
 */
#include "engine/scene/object_registry.h"

namespace engine {
namespace {
std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> free;
    return free;
}
std::size_t g_live = 0;
}  // namespace

ObjectHandle ObjectRegistry::Register(Object* object) {
    auto& slots = Slots();
    auto& free = FreeSlots();
    std::uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = object;
    ++g_live;
    return {index, slots[index].generation};
}

void ObjectRegistry::Release(ObjectHandle handle) {
    auto& slots = Slots();
    if (!handle || handle.slot >= slots.size())
        return;
    Slot& s = slots[handle.slot];
    // Makes a second release harmless: when ReleaseHandle ran ahead of the destructor, the slot is
    // not freed twice.
    if (s.generation != handle.generation)
        return;
    s.object = nullptr;
    // Zero marks an empty handle, so a wrapping generation continues at 1.
    if (++s.generation == 0)
        s.generation = 1;
    FreeSlots().push_back(handle.slot);
    --g_live;
    ++s_releases;
}

std::size_t ObjectRegistry::LiveCount() {
    return g_live;
}

Object::~Object() {
    ReleaseHandle();
}

void Object::ReleaseHandle() {
    ObjectRegistry::Release(_handle);
}

}  // namespace engine
