#include "change_notifier.h"

#include <algorithm>

namespace velmor {

Subscription ChangeNotifier::subscribe(std::function<void()> callback)
{
    auto subscriber = std::make_shared<Subscriber>(Subscriber{std::move(callback)});
    subscribers_->push_back(subscriber);
    std::weak_ptr<Subscribers> list = subscribers_;
    return Subscription([list, subscriber] {
        subscriber->active = false;
        const auto subscribers = list.lock();
        if (!subscribers)
            return;
        const auto at = std::find(subscribers->begin(), subscribers->end(), subscriber);
        if (at != subscribers->end())
            subscribers->erase(at);
    });
}

void ChangeNotifier::notify() const
{
    // A copy: the calls may change the list, and each subscriber must stay
    // alive while it is being called even when its subscription ends.
    const Subscribers round = *subscribers_;
    for (const auto& subscriber : round)
        if (subscriber->active)
            subscriber->callback();
}

}  // namespace velmor
