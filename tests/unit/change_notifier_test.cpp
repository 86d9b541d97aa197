// Subscriptions to a notifier: several at once, each ending when it goes,
// safely even inside a round of calls or after the notifier is gone.
#include "change_notifier.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace velmor {
namespace {

TEST(ChangeNotifierTest, CallsEverySubscriberUntilItsSubscriptionGoes)
{
    ChangeNotifier notifier;
    int first = 0, second = 0;
    Subscription one = notifier.subscribe([&first] { ++first; });
    std::optional<Subscription> two = notifier.subscribe([&second] { ++second; });
    notifier.notify();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);

    two.reset();
    notifier.notify();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);

    // Moved on, a subscription still holds; the moved-from one ends nothing.
    Subscription moved = std::move(one);
    one = Subscription();
    notifier.notify();
    EXPECT_EQ(first, 3);
    moved = Subscription();
    notifier.notify();
    EXPECT_EQ(first, 3);
}

// The view ends its subscription when it goes, which may happen while the
// text is telling its subscribers of a change.
TEST(ChangeNotifierTest, ASubscriptionEndedDuringARoundIsNotCalledAgain)
{
    ChangeNotifier notifier;
    std::vector<const char*> calls;
    std::optional<Subscription> self, later;
    Subscription first = notifier.subscribe([&] {
        calls.push_back("first");
        later.reset();
    });
    self = notifier.subscribe([&] {
        calls.push_back("self");
        self.reset();  // ends its own subscription while being called
    });
    later = notifier.subscribe([&] { calls.push_back("later"); });
    notifier.notify();
    notifier.notify();
    EXPECT_EQ(calls, (std::vector<const char*>{"first", "self", "first"}));
}

TEST(ChangeNotifierTest, ASubscriptionMadeDuringARoundIsCalledFromTheNext)
{
    ChangeNotifier notifier;
    int added = 0;
    std::optional<Subscription> made;
    Subscription maker = notifier.subscribe([&] {
        if (!made)
            made = notifier.subscribe([&added] { ++added; });
    });
    notifier.notify();
    EXPECT_EQ(added, 0);
    notifier.notify();
    EXPECT_EQ(added, 1);
}

TEST(ChangeNotifierTest, ASubscriptionMayOutliveItsNotifier)
{
    auto notifier = std::make_unique<ChangeNotifier>();
    int calls = 0;
    Subscription subscription = notifier->subscribe([&calls] { ++calls; });
    notifier->notify();
    notifier.reset();
    subscription.reset();  // finds the notifier gone and does nothing
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace velmor
