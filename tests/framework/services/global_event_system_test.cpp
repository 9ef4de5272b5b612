/*
 * Runs each table case on a fresh GlobalEventSystem and compares what its handlers wrote with the
 * expected journal. Handlers are either a method on a listener object or a plain function, and
 * both kinds write a label and the event's number. The cases fix the order of handlers, the choice
 * of handlers by static event type, and what happens when handlers subscribe, unsubscribe or
 * invoke during an invoke.
 */
#include "framework/services/global_event_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kelvo {
namespace {

using ::testing::ElementsAreArray;

// The number tells events apart in the journal.
struct Alarm : IGlobalEvent {
    explicit Alarm(int n) : n(n) {}
    int n;
};
// Derives from Alarm, yet is a type of its own on the bus.
struct LoudAlarm : Alarm {
    using Alarm::Alarm;
};
// Carries no number, so handlers write "-" for it.
struct Shift : IGlobalEvent {};

// Writes "<label>:<alarm number>" for every event it hears.
struct Listener {
    std::vector<std::string>* journal;
    std::string label;
    // The cast also accepts a LoudAlarm, so the number is written for both types. Which handlers
    // were chosen shows in the labels alone.
    void Hear(const IGlobalEvent& e) {
        const auto* alarm = dynamic_cast<const Alarm*>(&e);
        journal->push_back(label + ":" + (alarm ? std::to_string(alarm->n) : "-"));
    }
};

// The listeners point at the journal inside this object and the reference points at its system, so
// a copy would still refer to the original. The cases therefore take it by reference.
struct Bus {
    GlobalEventSystem system;
    IGlobalEventSystem& bus = system;
    std::vector<std::string> journal;
    Listener a{&journal, "a"}, b{&journal, "b"}, c{&journal, "c"};

    // The handler keeps a pointer to this object and its own copy of the label. A plain function
    // is unsubscribed by the token from Subscribe, whereas a listener is found again by object and
    // method.
    GlobalEventHandler Note(std::string label) {
        return [this, label](const IGlobalEvent& e) {
            const auto* alarm = dynamic_cast<const Alarm*>(&e);
            journal.push_back(label + ":" + (alarm ? std::to_string(alarm->n) : "-"));
        };
    }
};

struct BusCase {
    const char* name;
    std::function<void(Bus&)> run;
    std::vector<std::string> heard;
};

void PrintTo(const BusCase& c, std::ostream* os) {
    *os << c.name;
}

class EventBus : public ::testing::TestWithParam<BusCase> {};

TEST_P(EventBus, HandlersHearWhatTheyShould) {
    Bus bus;
    GetParam().run(bus);
    EXPECT_THAT(bus.journal, ElementsAreArray(GetParam().heard));
}

const BusCase kBusCases[] = {
    {"InSubscriptionOrder",
     [](Bus& t) {
         // Both forms of handler share one order, so the function runs between the two listeners.
         t.bus.Subscribe<Alarm>(&t.b, &Listener::Hear);
         t.bus.Subscribe<Alarm>(t.Note("fn"));
         t.bus.Subscribe<Alarm>(&t.a, &Listener::Hear);
         t.bus.Invoke(Alarm(1));
         t.bus.Invoke(Alarm(2));
     },
     {"b:1", "fn:1", "a:1", "b:2", "fn:2", "a:2"}},
    {"NobodySubscribed",
     [](Bus& t) {
         // An invoke with no subscriber does nothing, and a handler of Shift does not hear an
         // Alarm.
         t.bus.Invoke(Alarm(1));
         t.bus.Subscribe<Shift>(&t.a, &Listener::Hear);
         t.bus.Invoke(Alarm(2));
     },
     {}},
    {"SubscribedTwiceRunsTwice",
     [](Bus& t) {
         // Subscriptions are not merged, so the same object and method are called twice per event.
         t.bus.Subscribe<Alarm>(&t.a, &Listener::Hear);
         t.bus.Subscribe<Alarm>(&t.a, &Listener::Hear);
         t.bus.Invoke(Alarm(1));
     },
     {"a:1", "a:1"}},
    {"UnsubscribedNoLongerRuns",
     [](Bus& t) {
         t.bus.Subscribe<Alarm>(&t.a, &Listener::Hear);
         const auto token = t.bus.Subscribe<Alarm>(t.Note("fn"));
         t.bus.Subscribe<Alarm>(&t.b, &Listener::Hear);
         t.bus.Unsubscribe<Alarm>(&t.a, &Listener::Hear);
         t.bus.Unsubscribe<Alarm>(token);
         t.bus.Invoke(Alarm(1));
     },
     {"b:1"}},
    {"UnsubscribingATwiceAddedHandlerRemovesTheLastAdded",
     [](Bus& t) {
         t.bus.Subscribe<Alarm>(&t.a, &Listener::Hear);
         t.bus.Subscribe<Alarm>(&t.b, &Listener::Hear);
         t.bus.Subscribe<Alarm>(&t.a, &Listener::Hear);
         // The list a, b, a loses its last entry, leaving a, b. Removing the first would give b
         // before a.
         t.bus.Unsubscribe<Alarm>(&t.a, &Listener::Hear);
         t.bus.Invoke(Alarm(1));
     },
     {"a:1", "b:1"}},
    {"UnsubscribingFromAnotherTypeLeavesTheHandler",
     [](Bus& t) {
         t.bus.Subscribe<Alarm>(&t.a, &Listener::Hear);
         // Unsubscribing from a type the handler was not added to does nothing. LoudAlarm is no
         // exception, although it derives from Alarm.
         t.bus.Unsubscribe<Shift>(&t.a, &Listener::Hear);
         t.bus.Unsubscribe<LoudAlarm>(&t.a, &Listener::Hear);
         t.bus.Invoke(Alarm(1));
     },
     {"a:1"}},
    {"ByExactTypeOnly",
     [](Bus& t) {
         t.bus.Subscribe<Alarm>(&t.a, &Listener::Hear);
         t.bus.Subscribe<LoudAlarm>(&t.b, &Listener::Hear);
         t.bus.Subscribe<Shift>(&t.c, &Listener::Hear);
         // Reaches b only: a handler of the base type does not hear a derived event.
         t.bus.Invoke(LoudAlarm(1));
         t.bus.Invoke(Alarm(2));
         // The static type picks the handlers, whatever the object is.
         const Alarm& seenAsBase = LoudAlarm(3);
         // The reference keeps the temporary alive to the end of the lambda. The number 3 goes to
         // a, though the object is a LoudAlarm.
         t.bus.Invoke(seenAsBase);
         t.bus.Invoke(Shift());
     },
     {"b:1", "a:2", "a:3", "c:-"}},
    {"AHandlerAddedDuringAnInvokeRunsFromTheNext",
     [](Bus& t) {
         // The first invoke adds c too late to hear it. The second runs one c and adds another,
         // which is not heard either, so "c:2" appears once.
         t.bus.Subscribe<Alarm>([&t](const IGlobalEvent&) {
             t.journal.push_back("adds c");
             t.bus.Subscribe<Alarm>(&t.c, &Listener::Hear);
         });
         t.bus.Invoke(Alarm(1));
         t.bus.Invoke(Alarm(2));
     },
     {"adds c", "adds c", "c:2"}},
    {"AHandlerRemovedDuringAnInvokeStillRunsInIt",
     [](Bus& t) {
         // In the first invoke b is already due to run and still does. In the second, the
         // unsubscribe finds no b left and changes nothing.
         t.bus.Subscribe<Alarm>([&t](const IGlobalEvent&) {
             t.journal.push_back("drops b");
             t.bus.Unsubscribe<Alarm>(&t.b, &Listener::Hear);
         });
         t.bus.Subscribe<Alarm>(&t.b, &Listener::Hear);
         t.bus.Invoke(Alarm(1));
         t.bus.Invoke(Alarm(2));
     },
     {"drops b", "b:1", "drops b"}},
    {"AHandlerRemovingItselfRunsOnce",
     [](Bus& t) {
         // The handler must capture the token before Subscribe has returned it, so both share a
         // slot on the heap that is filled before the first invoke.
         auto token = std::make_shared<engine::EventToken>();
         *token = t.bus.Subscribe<Alarm>([&t, token](const IGlobalEvent&) {
             t.journal.push_back("once");
             t.bus.Unsubscribe<Alarm>(*token);
         });
         // Standing behind the handler that removes itself, a shows that the removal does not make
         // the invoke skip the next one.
         t.bus.Subscribe<Alarm>(&t.a, &Listener::Hear);
         t.bus.Invoke(Alarm(1));
         t.bus.Invoke(Alarm(2));
     },
     {"once", "a:1", "a:2"}},
    {"AnInvokeInsideAHandlerRunsToTheEndFirst",
     [](Bus& t) {
         t.bus.Subscribe<Alarm>([&t](const IGlobalEvent&) {
             t.journal.push_back("alarm");
             // First use of these types makes their containers mid-invoke.
             t.bus.Subscribe<Shift>(&t.b, &Listener::Hear);
             // The inner invoke finishes before the outer one goes on, so "b:-" comes ahead of
             // "a:1". The LoudAlarm has no handler and leaves no entry.
             t.bus.Invoke(Shift());
             t.bus.Invoke(LoudAlarm(9));
         });
         t.bus.Subscribe<Alarm>(&t.a, &Listener::Hear);
         t.bus.Invoke(Alarm(1));
     },
     {"alarm", "b:-", "a:1"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, EventBus, ::testing::ValuesIn(kBusCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvo
