/*
 * Checks how Event keeps and calls its handlers: in the order they were added, on a snapshot per
 * Raise, and until they are removed by token, by object and method, by Clear or by the end of a
 * subscription. Handlers append to a shared list or counter, so each test reads off who ran and in
 * what order.
 */
#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Both methods take an int and write different text, so a removal that compared only the object or
// only the signature would show up in the list.
struct Listener {
    std::vector<std::string>* calls;
    std::string name;
    void OnValue(int v) { calls->push_back(name + std::to_string(v)); }
    void Other(int v) { calls->push_back(name + "other" + std::to_string(v)); }
};

TEST(Event, CallsHandlersInSubscriptionOrderWithArguments) {
    std::vector<std::string> calls;
    Event<int> event;
    Listener a{&calls, "a"}, b{&calls, "b"};
    event.Add(&b, &Listener::OnValue);
    event.Add([&](int v) { calls.push_back("lambda" + std::to_string(v)); });
    event.Add(&a, &Listener::OnValue);
    event.Raise(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"b7", "lambda7", "a7"}));
}

TEST(Event, RaiseWorksOnASnapshotTakenWhenItBegan) {
    std::vector<std::string> calls;
    Event<> event;
    // The first handler captures this by reference, so during the raise it sees the token that the
    // second Add returned, not this 0.
    EventToken second = 0;
    event.Add([&] {
        calls.push_back("first");
        event.Add([&] { calls.push_back("added"); });
        event.Remove(second);
    });
    second = event.Add([&] { calls.push_back("second"); });

    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}))
        << "changes made during a raise take effect from the next raise";
    calls.clear();
    // The first handler adds another "added" handler here too, but that one waits for the next
    // raise, so the word appears once.
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(Event, RemovingAHandlerAddedTwiceRemovesTheLastOne) {
    std::vector<std::string> calls;
    Event<int> event;
    Listener a{&calls, "a"}, b{&calls, "b"};
    event.Add(&a, &Listener::OnValue);
    event.Add(&b, &Listener::OnValue);
    event.Add(&a, &Listener::OnValue);
    // Had the first copy been removed, the order below would be b1, a1.
    EXPECT_TRUE(event.Remove(&a, &Listener::OnValue));
    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
}

TEST(Event, RemoveMatchesObjectAndMethodExactly) {
    std::vector<std::string> calls;
    Event<int> event;
    Listener a{&calls, "a"}, b{&calls, "b"};
    event.Add(&a, &Listener::OnValue);
    event.Add(&a, &Listener::Other);
    EXPECT_FALSE(event.Remove(&b, &Listener::OnValue)) << "another object";
    EXPECT_TRUE(event.Remove(&a, &Listener::Other));
    EXPECT_FALSE(event.Remove(&a, &Listener::Other)) << "already gone";
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2"}));
}

TEST(Event, HandlerThatClearsTheEventStillFinishesTheRaise) {
    int calls = 0;
    Event<> event;
    event.Add([&] {
        ++calls;
        event.Clear();
    });
    event.Add([&] { ++calls; });
    event.Raise();
    EXPECT_EQ(calls, 2);
    event.Raise();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(event.Count(), 0u);
}

TEST(Event, SubscriptionEndsWithItsOwnerEvenAfterTheEventIsGone) {
    int calls = 0;
    auto event = std::make_unique<Event<>>();
    {
        auto sub = event->Subscribe([&] { ++calls; });
        event->Raise();
        EXPECT_TRUE(sub.Active());
    }
    // The subscription has left its scope, so this raise must leave the count at 1.
    event->Raise();
    EXPECT_EQ(calls, 1);

    auto late = event->Subscribe([&] { ++calls; });
    event.reset();
    EXPECT_FALSE(late.Active());
    late.Reset();  // must not touch the destroyed event
}

}  // namespace
}  // namespace engine
