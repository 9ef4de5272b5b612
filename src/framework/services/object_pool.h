#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/content/template.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "framework/container/reflection.h"

namespace kelvo {

class IDependencyContainer;
class PooledObject;

// Idle copies of one template, handed out first in, first out. A plain object with shared
// state: copies of an ObjectPool are the same pool, and every copy it made keeps it alive, so
// an object that is out can still come back after its owner let go of the pool.
class ObjectPool {
public:
    // No pool at all; GetObject and ReturnToPool on it are errors.
    ObjectPool() = default;
    // Copies go to the scene root. A container, when given, injects each new copy through the
    // MonoDependencyInjector on its root object; null leaves copies uninjected.
    ObjectPool(engine::TemplateRef<PooledObject> prefab, IDependencyContainer* dependencyContainer);
    // Makes `startCount` copies at once.
    ObjectPool(engine::TemplateRef<PooledObject> prefab, int startCount,
               IDependencyContainer* dependencyContainer);
    // Copies go under `parent`; once the parent is destroyed they go to the scene root.
    ObjectPool(engine::TemplateRef<PooledObject> prefab, int startCount, engine::GameObject* parent,
               IDependencyContainer* dependencyContainer);

    // An idle object, activated. An empty queue makes one copy first, so the pool grows by one
    // each time it runs dry; it never shrinks.
    PooledObject& GetObject();
    // Deactivates `obj` and queues it at the back. Returning an object twice queues it twice.
    void ReturnToPool(PooledObject& obj);
    // Destroys every idle object and empties the queue; objects that are out stay as they are.
    void ResetPool();

    explicit operator bool() const { return _state != nullptr; }
    bool operator==(const ObjectPool& other) const { return _state == other._state; }

private:
    // A ring buffer: taking and returning never allocate once it has room for every copy.
    class Queue {
    public:
        bool Empty() const { return _count == 0; }
        void PushBack(engine::Ref<PooledObject> obj) {
            if (_count == _slots.size())
                Grow();
            _slots[(_head + _count) & (_slots.size() - 1)] = obj;
            ++_count;
        }
        // The slot keeps its copy: a Ref owns nothing, and it is overwritten before reuse.
        engine::Ref<PooledObject> PopFront() {
            engine::Ref<PooledObject> front = _slots[_head];
            _head = (_head + 1) & (_slots.size() - 1);
            --_count;
            return front;
        }
        void Clear();
        template <typename F>
        void ForEach(F&& visit) const {
            for (std::size_t i = 0; i < _count; ++i)
                visit(_slots[(_head + i) & (_slots.size() - 1)]);
        }

    private:
        // Doubles the room, a power of two, so wrapping around is a mask.
        void Grow();

        std::vector<engine::Ref<PooledObject>> _slots;
        std::size_t _head = 0;
        std::size_t _count = 0;
    };

    struct State {
        Queue _pool;
        engine::TemplateRef<PooledObject> _prefab;
        engine::Ref<engine::GameObject> _parent;
        IDependencyContainer* _dependencyContainer = nullptr;
    };

    State& Require() const;
    void CreateObject();

    std::shared_ptr<State> _state;
};

// Base of everything that can live in a pool.
class PooledObject : public engine::Component, public IInjectable {
public:
    void SetPool(ObjectPool pool) { _pool = std::move(pool); }
    const ObjectPool& Pool() const { return _pool; }

    // Back to its pool: deactivated and queued.
    virtual void Release() { _pool.ReturnToPool(*this); }

private:
    ObjectPool _pool;
};

}  // namespace kelvo
