#pragma once
// Where a merge run does its work. The window hands it to a thread of its
// own and keeps painting and answering the desktop meanwhile; tests and the
// command line may simply run it where they are.
#include <atomic>
#include <functional>

namespace velmor {

class RunExecutor {
public:
    virtual ~RunExecutor() = default;

    // Runs `work` to its end and returns then, from the caller's thread;
    // what `work` throws travels on from here, after every step it posted
    // has run. While it runs no user input reaches the controls.
    virtual void execute(const std::function<void()>& work) = 0;
    // From within `work`: has `step` run on the caller's thread, after the
    // steps posted before it and before execute returns. A step that throws
    // ends nothing at once; its failure travels on from execute when the
    // work itself did not fail.
    virtual void post(std::function<void()> step) = 0;
    // Becomes true when the work should end early, the window closing.
    virtual const std::atomic<bool>& stopRequested() const = 0;
};

}  // namespace velmor
