#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Identifies one subscription; returned by Event::Add. Zero is never handed out.
using EventToken = std::uint64_t;

// An ordered list of handlers, called synchronously in subscription order.
//
// Raise walks a snapshot: handlers added or removed while a raise runs take effect from the
// next raise. Handlers are removed by identity: the token Add returned, or the same object and
// member function. A handler added twice is called twice, and removing it removes the one added
// last. Main thread only.
template <typename... Args>
class Event {
public:
    using Function = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventToken Add(Function fn) { return Insert(std::move(fn), nullptr, {}, 0); }

    // Subscribes `object->method`; Remove(object, method) undoes it.
    template <typename T, typename R, typename... P>
    EventToken Add(T* object, R (T::*method)(P...)) {
        return Insert([object, method](Args... args) { (object->*method)(args...); }, object,
                      MethodBytes(method), sizeof(method));
    }

    // True when something was removed.
    bool Remove(EventToken token) {
        return RemoveLast([token](const Handler& h) { return h.token == token; });
    }

    template <typename T, typename R, typename... P>
    bool Remove(T* object, R (T::*method)(P...)) {
        const auto bytes = MethodBytes(method);
        return RemoveLast([&](const Handler& h) {
            return h.object == object && h.methodSize == sizeof(method) && h.method == bytes;
        });
    }

    void Clear() {
        if (_state)
            _state->handlers = std::make_shared<const List>();
    }

    void Raise(Args... args) const {
        if (!_state)
            return;
        // Holding the list keeps it alive even if a handler replaces or clears it.
        const std::shared_ptr<const List> snapshot = _state->handlers;
        for (const Handler& h : *snapshot)
            h.fn(args...);
    }

    void operator()(Args... args) const { Raise(args...); }

    std::size_t Count() const { return _state ? _state->handlers->size() : 0; }

    // Removes a subscription when destroyed, even if the event is gone by then.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept { *this = std::move(other); }
        Subscription& operator=(Subscription&& other) noexcept {
            if (this != &other) {
                Reset();
                _state = std::move(other._state);
                _token = std::exchange(other._token, 0);
            }
            return *this;
        }
        ~Subscription() { Reset(); }

        void Reset() {
            if (auto state = _state.lock()) {
                state->RemoveToken(_token);
            }
            _state.reset();
            _token = 0;
        }
        bool Active() const { return !_state.expired() && _token != 0; }

    private:
        friend class Event;
        Subscription(std::weak_ptr<typename Event::State> state, EventToken token)
            : _state(std::move(state)), _token(token) {}
        std::weak_ptr<typename Event::State> _state;
        EventToken _token = 0;
    };

    // Add, with the removal tied to the returned object's lifetime.
    [[nodiscard]] Subscription Subscribe(Function fn) {
        EventToken token = Add(std::move(fn));
        return Subscription(_state, token);
    }

private:
    using MethodKey = std::array<std::byte, 2 * sizeof(void*)>;

    struct Handler {
        EventToken token;
        const void* object;
        MethodKey method;
        std::size_t methodSize;
        Function fn;
    };
    using List = std::vector<Handler>;

    struct State {
        // Replaced, never changed in place, so a raise in progress keeps its snapshot.
        std::shared_ptr<const List> handlers = std::make_shared<const List>();
        EventToken nextToken = 1;

        template <typename Pred>
        bool RemoveLastMatching(Pred pred) {
            const List& current = *handlers;
            for (std::size_t i = current.size(); i-- > 0;) {
                if (pred(current[i])) {
                    auto next = std::make_shared<List>(current);
                    next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                    handlers = std::move(next);
                    return true;
                }
            }
            return false;
        }
        bool RemoveToken(EventToken token) {
            return RemoveLastMatching([token](const Handler& h) { return h.token == token; });
        }
    };

    template <typename M>
    static MethodKey MethodBytes(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey), "member function pointer too large");
        MethodKey key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    EventToken Insert(Function fn, const void* object, MethodKey method, std::size_t methodSize) {
        if (!_state)
            _state = std::make_shared<State>();
        const EventToken token = _state->nextToken++;
        auto next = std::make_shared<List>(*_state->handlers);
        next->push_back(Handler{token, object, method, methodSize, std::move(fn)});
        _state->handlers = std::move(next);
        return token;
    }

    template <typename Pred>
    bool RemoveLast(Pred pred) {
        return _state && _state->RemoveLastMatching(pred);
    }

    std::shared_ptr<State> _state;
};

}  // namespace engine
