/*
 * Pins down what an event does when its handler list changes, above all while it is being raised.
 * Each table row subscribes two listeners, the event is raised with 1 and then 2, and the handlers
 * write to a shared log that is compared with the expected calls. A raise runs the handlers
 * present when it began, so additions and removals show from the next raise, but a handler whose
 * owner has been destroyed is skipped at once.
 */
#include "platform/engine/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/headless/headless_driver.h"

namespace {
// Shared by all the tests here, so each run clears it before raising.
std::vector<std::string> g_calls;

// The test fills in name, event and other before the first raise, as the handlers use them
// unchecked.
struct Listener : Component {
    std::string name;
    Event<int>* event = nullptr;
    Ref<Listener> other;
    void Plain(int v) { g_calls.push_back(name + ":" + std::to_string(v)); }
    void RemovesOther(int v) {
        g_calls.push_back(name + " removes " + other->name + ":" + std::to_string(v));
        event->Remove(other.Get(), &Listener::Plain);
    }
    void RemovesSelf(int v) {
        g_calls.push_back(name + " leaves:" + std::to_string(v));
        event->Remove(this, &Listener::RemovesSelf);
    }
    void DestroysOther(int v) {
        g_calls.push_back(name + " destroys:" + std::to_string(v));
        // By the second raise the other object is gone; the Ref then tests false, and only the log
        // entry is made.
        if (other) Object::Destroy(other->GetGameObject());
    }
    void AddsOther(int v) {
        g_calls.push_back(name + " adds " + other->name + ":" + std::to_string(v));
        // Subscribes again on each raise, yet the second raise logs b once: the entry added during
        // it has to wait.
        event->Add(other.Get(), &Listener::Plain);
    }
};

struct Case {
    const char* title;
    void (*setUp)(Event<int>& e, Listener& a, Listener& b);
    std::vector<std::string> expected;  // two raises, with 1 then 2
};

const Case kCases[] = {
    {"no handler does nothing", [](Event<int>&, Listener&, Listener&) {}, {}},
    {"subscription order",
     [](Event<int>& e, Listener& a, Listener& b) {
         e.Add(&b, &Listener::Plain);
         e.Add(&a, &Listener::Plain);
     },
     {"b:1", "a:1", "b:2", "a:2"}},
    {"twice runs twice; one remove leaves one",
     [](Event<int>& e, Listener& a, Listener&) {
         e.Add(&a, &Listener::Plain);
         e.Add(&a, &Listener::Plain);
         // Placed last, it runs in the first raise and is missing from the second, while both
         // Plain entries stay.
         e.Add(&a, &Listener::RemovesSelf);
     },
     {"a:1", "a:1", "a leaves:1", "a:2", "a:2"}},
    {"remove takes the last equal entry",
     [](Event<int>& e, Listener& a, Listener& b) {
         e.Add(&a, &Listener::Plain);
         e.Add(&b, &Listener::Plain);
         e.Add(&a, &Listener::Plain);
         // The list a, b, a becomes a, b. Taking the first match instead would leave b, a and
         // reverse the log.
         e.Remove(&a, &Listener::Plain);
     },
     {"a:1", "b:1", "a:2", "b:2"}},
    {"removing what was never added changes nothing",
     [](Event<int>& e, Listener& a, Listener& b) {
         e.Add(&a, &Listener::Plain);
         e.Remove(&b, &Listener::Plain);
         // The owner matches but the method does not, and the line above has it the other way
         // round; a removal needs both.
         e.Remove(&a, &Listener::RemovesSelf);
     },
     {"a:1", "a:2"}},
    {"removed during a raise still runs in it",
     [](Event<int>& e, Listener& a, Listener& b) {
         e.Add(&a, &Listener::RemovesOther);
         e.Add(&b, &Listener::Plain);
     },
     {"a removes b:1", "b:1", "a removes b:2"}},
    {"added during a raise runs from the next one",
     [](Event<int>& e, Listener& a, Listener&) { e.Add(&a, &Listener::AddsOther); },
     {"a adds b:1", "a adds b:2", "b:2"}},
    {"an owner destroyed during the raise is not called",
     [](Event<int>& e, Listener& a, Listener& b) {
         // Must come before b's handler, so that b is destroyed ahead of its turn in the same
         // raise.
         e.Add(&a, &Listener::DestroysOther);
         e.Add(&b, &Listener::Plain);
     },
     {"a destroys:1", "a destroys:2"}},
};
}  // namespace

TEST(Events, HandlerListSemantics) {
    for (const Case& c : kCases) {
        HeadlessDriver driver;
        g_calls.clear();
        Event<int> e;
        auto* a = GameObject::Create("A")->AddComponent<Listener>();
        // On an object of its own, because DestroysOther destroys the whole game object and a has
        // to survive it.
        auto* b = GameObject::Create("B")->AddComponent<Listener>();
        a->name = "a";
        b->name = "b";
        a->event = b->event = &e;
        a->other = b;
        b->other = a;
        c.setUp(e, *a, *b);
        e.Raise(1);
        driver.Step(1);  // a destroyed owner is freed here
        e.Raise(2);
        EXPECT_EQ(g_calls, c.expected) << c.title;
    }
}

namespace {
// Lives as long as the program, so its handlers would outlast a test without a reset.
ClassEvent<std::string> OnSomething;
void Count(std::string) {
    g_calls.push_back("free");
}
}  // namespace

TEST(Events, ClassEventsResetForTests) {
    g_calls.clear();
    OnSomething.Add(&Count);
    OnSomething.Raise("x");
    // Drops the handler, so the second raise logs nothing and a single "free" remains.
    ClassEvents::ResetAll();
    OnSomething.Raise("y");
    EXPECT_EQ(g_calls, std::vector<std::string>{"free"});
}
