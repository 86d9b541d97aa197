#pragma once
// A subscription to a notifier's calls that ends when the subscription is
// destroyed. It may outlive the notifier: its end then does nothing, so a
// subscriber need not care which of the two goes first.
#include <functional>
#include <utility>

namespace velmor {

class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    // `cancel` ends the subscription; it runs once, when this goes.
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    ~Subscription() { reset(); }
    Subscription(Subscription&& other) noexcept : cancel_(std::move(other.cancel_)) { other.cancel_ = nullptr; }
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            reset();
            cancel_ = std::move(other.cancel_);
            other.cancel_ = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Ends the subscription now.
    void reset()
    {
        if (cancel_)
            std::exchange(cancel_, nullptr)();
    }

private:
    std::function<void()> cancel_;
};

}  // namespace velmor
