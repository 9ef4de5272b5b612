#pragma once

#include <type_traits>
#include <unordered_map>
#include <utility>

#include "engine/core/event.h"
#include "framework/container/reflection.h"
#include "framework/container/service.h"

namespace kelvo {

// Every event type of the bus implements this; small value types and objects alike.
class IGlobalEvent {
public:
    virtual ~IGlobalEvent() = default;
};

template <typename T>
concept GlobalEventType = std::is_base_of_v<IGlobalEvent, T>;

using GlobalEventHandler = engine::Event<const IGlobalEvent&>::Function;

// Publish and subscribe by event type. The lookup is by the exact type: handlers of a base or
// an interface hear nothing of other types. Handlers run in subscription order, on the list as
// it was when the invoke began. Main thread only.
class IGlobalEventSystem {
public:
    virtual ~IGlobalEventSystem() = default;

    // Calls every handler subscribed for exactly TEvent, with `event`.
    template <GlobalEventType TEvent>
    void Invoke(const TEvent& event) {
        EventOf(KeyOf<TEvent>()).Raise(event);
    }

    // A handler subscribed twice runs twice per event. The token unsubscribes it.
    template <GlobalEventType TEvent>
    engine::EventToken Subscribe(GlobalEventHandler handler) {
        return EventOf(KeyOf<TEvent>()).Add(std::move(handler));
    }
    template <GlobalEventType TEvent, typename T>
    void Subscribe(T* object, void (T::*method)(const IGlobalEvent&)) {
        EventOf(KeyOf<TEvent>()).Add(object, method);
    }

    // Of a handler subscribed more than once, the last one added goes.
    template <GlobalEventType TEvent>
    void Unsubscribe(engine::EventToken token) {
        EventOf(KeyOf<TEvent>()).Remove(token);
    }
    template <GlobalEventType TEvent, typename T>
    void Unsubscribe(T* object, void (T::*method)(const IGlobalEvent&)) {
        EventOf(KeyOf<TEvent>()).Remove(object, method);
    }

protected:
    // The handlers of one event type, made empty on first use.
    virtual engine::Event<const IGlobalEvent&>& EventOf(TypeKey eventType) = 0;
};

class GlobalEventSystem : public IGlobalEventSystem, public IService {
public:
    void Remove() override {}

protected:
    engine::Event<const IGlobalEvent&>& EventOf(TypeKey eventType) override {
        return _dictionary.try_emplace(eventType).first->second.Event;
    }

private:
    struct EventContainer {
        engine::Event<const IGlobalEvent&> Event;
    };
    // Entries never move once made, so a raise in progress keeps its event while handlers
    // make containers for other types.
    std::unordered_map<TypeKey, EventContainer> _dictionary;
};

}  // namespace kelvo
