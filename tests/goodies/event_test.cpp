/*
 * Pins down what an event promises while its handlers run: they are called in the order they
 * subscribed, and they may change the list or even destroy the event. Subscribe returns a
 * Subscription, whose Reset takes the handler off. The tests keep these in variables and record
 * the calls in a list or counter. The last test checks at compile time who may raise an owned
 * event.
 */
#include "goodies/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace goodies {
namespace {

TEST(EventTest, RaisesSubscribersInOrderWithArguments) {
    Event<int, std::string> event;
    std::vector<std::string> calls;
    auto a = event.Subscribe(
        [&](int n, std::string s) { calls.push_back("a" + std::to_string(n) + s); });
    auto b = event.Subscribe(
        [&](int n, std::string s) { calls.push_back("b" + std::to_string(n) + s); });
    event.Raise(1, "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x"}));
    Event<> nobody;
    nobody.Raise();  // no subscribers: nothing happens
}

TEST(EventTest, SubscribingAndUnsubscribingDuringARaiseIsSafe) {
    Event<> event;
    std::vector<int> calls;
    Subscription second, late;
    auto first = event.Subscribe([&] {
        calls.push_back(1);
        second.Reset();  // removed before its turn: not called in this raise
        // A handler added during a raise waits for the next one, so 3 is missing from the first
        // list and present in the second.
        late = event.Subscribe([&] { calls.push_back(3); });
    });
    second = event.Subscribe([&] { calls.push_back(2); });
    event.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1}));
    calls.clear();
    // Without this the next raise would run the first handler again, record another 1 and replace
    // late.
    first.Reset();
    event.Raise();
    EXPECT_EQ(calls, (std::vector<int>{3}));
}

TEST(EventTest, AHandlerThatSubscribesManyOthersKeepsItsOwnStateWhileTheListGrows) {
    Event<> event;
    std::vector<Subscription> added;
    std::vector<std::string> calls;
    auto grower = event.Subscribe([&, name = std::string("a handler with a long enough name")] {
        // A hundred additions give the list every reason to move its storage while one of its
        // handlers is still running.
        for (int i = 0; i < 100; ++i)
            added.push_back(event.Subscribe([&calls] { calls.push_back("added"); }));
        calls.push_back(name);  // its captures are still where they were
    });
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a handler with a long enough name"}));
    // The 100 added and the grower itself; none of the added ones was called in the raise that
    // brought them in.
    EXPECT_EQ(event.SubscriberCount(), 101u);
    Event<> untouched;
    EXPECT_EQ(untouched.SubscriberCount(), 0u);
}

TEST(EventTest, AHandlerMayUnsubscribeItselfAndSubscriptionsMayOutliveTheEvent) {
    Subscription self, outliving;
    int calls = 0;
    {
        Event<> event;
        self = event.Subscribe([&] {
            ++calls;
            self.Reset();
        });
        outliving = event.Subscribe([] {});
        event.Raise();
        // The handler took itself off during the first raise, so this one does not count;
        // outliving is the one subscriber left.
        event.Raise();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(event.SubscriberCount(), 1u);
    }
    EXPECT_FALSE(outliving.IsActive());
    outliving.Reset();  // the event is gone: nothing to do, nothing dangles
}

TEST(EventTest, ASubscriberMayDestroyTheOwnerOfTheEvent) {
    struct Owner {
        Event<> changed;
    };
    auto owner = std::make_unique<Owner>();
    int after = 0;
    auto a = owner->changed.Subscribe([&] { owner.reset(); });
    auto b = owner->changed.Subscribe([&] { ++after; });
    // The first handler destroys the event in the middle of its own raise, and the second is still
    // called, so the raise cannot depend on the event object staying alive.
    owner->changed.Raise();
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(after, 1);
}

// An owner with an event only it raises, and one that it raises on request.
class Door {
  public:
    void Open() { Opened.Raise(2); }
    OwnedEvent<Door, int> Opened;
};

// Being a template, this turns a Raise that is not accessible here into false; the same call on a
// fixed type would not compile.
template <typename E>
concept RaisableFromOutside = requires(E& event) {
    event.Raise(1);
};

TEST(EventTest, OnlyTheOwnerRaisesAnOwnedEventAndEveryoneMaySubscribe) {
    static_assert(!RaisableFromOutside<OwnedEvent<Door, int>>);
    static_assert(RaisableFromOutside<Event<int>>);
    Door door;
    // An owned event can be handed out as a sink, through which others subscribe and count
    // subscribers.
    EventSink<int>& sink = door.Opened;
    std::vector<int> seen;
    Subscription subscription = sink.Subscribe([&](int wings) { seen.push_back(wings); });
    door.Open();
    EXPECT_EQ(seen, std::vector<int>{2});
    EXPECT_EQ(sink.SubscriberCount(), 1u);
}

}  // namespace
}  // namespace goodies
