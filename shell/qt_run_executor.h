#pragma once
// Runs a merge on a thread of its own while the GUI thread goes on with an
// event loop of its own: the window keeps painting (exposes, the status
// bar) and answering the desktop's pings, so no desktop ever takes it for
// dead, yet it takes no user input until the run is over.
#include <QObject>
#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

#include "ports/run_executor.h"

class QEventLoop;

class QtRunExecutor final : public QObject, public velmor::RunExecutor {
    Q_OBJECT
public:
    explicit QtRunExecutor(QObject* parent = nullptr);

    void execute(const std::function<void()>& work) override;
    void post(std::function<void()> step) override;
    const std::atomic<bool>& stopRequested() const override { return stop_; }

    // The window is closing: the work ends at its next piece, and execute
    // returns with the silent error.
    void requestStop();
    bool running() const { return loop_ != nullptr; }

    // Called on the GUI thread just before the work starts and right after
    // it ended, when no other thread touches what the work uses.
    std::function<void()> onStarted;
    std::function<void()> onFinished;

private:
    // Runs the steps posted so far, on the GUI thread. Called by name, so
    // that nothing but the steps' queue, under its mutex, passes between
    // the threads.
    Q_INVOKABLE void runPostedSteps();
    void runStep(const std::function<void()>& step) noexcept;

    std::atomic<bool> stop_{false};
    std::atomic<bool> workDone_{false};
    QEventLoop* loop_ = nullptr;
    std::mutex mutex_;
    std::deque<std::function<void()>> steps_;  // guarded by mutex_
    std::exception_ptr stepFailure_;
};
