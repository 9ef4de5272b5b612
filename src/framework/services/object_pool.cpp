/*
 * Hands out copies of a template and keeps the idle ones, inactive, in a first-in, first-out ring.
 * New copies take the same road as used ones: they are made, injected, tied to the pool and
 * released into the ring, and a request then takes one from the front. Requests activate a copy
 * and returns deactivate it.
 */
#include "framework/services/object_pool.h"

#include <stdexcept>

#include "engine/scene/scene.h"
#include "framework/container/dependency_container.h"
#include "framework/injection/mono_dependency_injector.h"

namespace kelvo {

// Capacity goes 8, 16, 32 and so on, always a power of two, so the mask can stand in for a modulo.
// The entries are unrolled to start at slot 0: with 8 slots and the head at 6, the fourth entry
// comes from (6 + 3) & 7 = 1.
void ObjectPool::Queue::Grow() {
    std::vector<engine::Ref<PooledObject>> grown(_slots.empty() ? 8 : _slots.size() * 2);
    for (std::size_t i = 0; i < _count; ++i)
        grown[i] = _slots[(_head + i) & (_slots.size() - 1)];
    _slots = std::move(grown);
    _head = 0;
}

// Resetting the slots drops the references but keeps the capacity for reuse.
void ObjectPool::Queue::Clear() {
    for (auto& slot : _slots)
        slot = {};
    _head = 0;
    _count = 0;
}

ObjectPool::ObjectPool(engine::TemplateRef<PooledObject> prefab,
                       IDependencyContainer* dependencyContainer)
    : ObjectPool(prefab, 0, nullptr, dependencyContainer) {}

ObjectPool::ObjectPool(engine::TemplateRef<PooledObject> prefab, int startCount,
                       IDependencyContainer* dependencyContainer)
    : ObjectPool(prefab, startCount, nullptr, dependencyContainer) {}

ObjectPool::ObjectPool(engine::TemplateRef<PooledObject> prefab, int startCount,
                       engine::GameObject* parent, IDependencyContainer* dependencyContainer)
    : _state(std::make_shared<State>()) {
    _state->_prefab = prefab;
    _state->_parent = engine::Ref<engine::GameObject>(parent);
    _state->_dependencyContainer = dependencyContainer;
    for (int i = 0; i < startCount; ++i)
        CreateObject();
}

ObjectPool::State& ObjectPool::Require() const {
    // A pool without state throws here, before anything dereferences the null pointer.
    if (!_state)
        throw std::logic_error("the object belongs to no pool");
    return *_state;
}

void ObjectPool::CreateObject() {
    State& state = Require();
    PooledObject* copy;
    {
        // Made at the root, then moved under the parent before anything of it wakes, so it
        // keeps the template's world placement.
        engine::SceneManager::ConstructionScope scope(engine::SceneManager::Current());
        copy = &state._prefab.Instantiate();
        if (engine::GameObject* parent = state._parent.Get())
            copy->GetGameObject().SetParent(parent, true);
    }
    // Injection comes before the release, so a copy has its dependencies by the time it can be
    // handed out.
    if (state._dependencyContainer) {
        // Its own object only: injectors further down belong to nested parts.
        if (auto* injector = copy->GetGameObject().GetComponent<MonoDependencyInjector>())
            state._dependencyContainer->Inject(*injector);
    }
    // The pool must be set first, since the release relies on it to bring the copy back into the
    // ring.
    copy->SetPool(*this);
    copy->Release();
}

PooledObject& ObjectPool::GetObject() {
    State& state = Require();
    // A copy destroyed while idle (with its parent, say) is gone: it is dropped, never handed
    // out.
    PooledObject* obj = nullptr;
    // If the first two of three idle copies were destroyed, two pops yield null and the third copy
    // is used.
    while (!obj && !state._pool.Empty())
        obj = state._pool.PopFront().Get();
    if (!obj) {
        CreateObject();
        if (!state._pool.Empty())
            obj = state._pool.PopFront().Get();
        // Creation returns nothing, so the new copy is found only through the ring; still having
        // none means its release did not queue it.
        if (!obj)
            throw std::logic_error("a new copy of '" + state._prefab.Get()->Path() +
                                   "' did not come back to its pool");
    }
    obj->GetGameObject().SetActive(true);
    return *obj;
}

void ObjectPool::ReturnToPool(PooledObject& obj) {
    State& state = Require();
    obj.GetGameObject().SetActive(false);
    state._pool.PushBack(engine::Ref<PooledObject>(&obj));
}

void ObjectPool::ResetPool() {
    State& state = Require();
    // Only idle copies are destroyed. Those handed out are not in the ring, so they live on and
    // can still be returned to it afterwards.
    state._pool.ForEach([](const engine::Ref<PooledObject>& idle) {
        if (PooledObject* obj = idle.Get())
            engine::GameObject::Destroy(obj->GetGameObject());
    });
    state._pool.Clear();
}

}  // namespace kelvo
