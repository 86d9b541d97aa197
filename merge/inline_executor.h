#pragma once
// A run executor that does the work on the caller's own thread, for the
// tests of the workflow's steps and for callers without a window.
#include "ports/run_executor.h"

namespace velmor {

class InlineExecutor final : public RunExecutor {
public:
    void execute(const std::function<void()>& work) override { work(); }
    void post(std::function<void()> step) override { step(); }
    const std::atomic<bool>& stopRequested() const override { return stop_; }

    // Asks the work to stop at its next piece.
    void requestStop() { stop_ = true; }

private:
    std::atomic<bool> stop_{false};
};

}  // namespace velmor
