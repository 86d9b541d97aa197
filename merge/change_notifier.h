#pragma once
// Calls every subscriber after each change of what it notifies about. A
// subscriber may end its own or another subscription, or subscribe anew,
// from inside a call: a subscription ended during a round of calls is not
// called again, and one made during a round is first called in the next.
#include <functional>
#include <memory>
#include <vector>

#include "ports/subscription.h"

namespace velmor {

class ChangeNotifier {
public:
    ChangeNotifier() = default;
    ChangeNotifier(const ChangeNotifier&) = delete;
    ChangeNotifier& operator=(const ChangeNotifier&) = delete;

    Subscription subscribe(std::function<void()> callback);
    void notify() const;

private:
    struct Subscriber {
        std::function<void()> callback;
        bool active = true;
    };
    using Subscribers = std::vector<std::shared_ptr<Subscriber>>;

    // Shared with the subscriptions, which hold it weakly: one that outlives
    // the notifier finds it gone.
    std::shared_ptr<Subscribers> subscribers_ = std::make_shared<Subscribers>();
};

}  // namespace velmor
