#include "qt_run_executor.h"

#include <QEventLoop>
#include <thread>

#include "errors.h"
#include "input_blocker.h"
#include "run_then_always.h"

QtRunExecutor::QtRunExecutor(QObject* parent) : QObject(parent) {}

void QtRunExecutor::execute(const std::function<void()>& work)
{
    stop_ = false;
    workDone_ = false;
    stepFailure_ = nullptr;
    std::exception_ptr workFailure;

    if (onStarted)
        onStarted();
    velmor::runThenAlways(
        [&] {
            const InputBlocker noInput;
            QEventLoop loop;
            loop_ = &loop;
            std::thread worker([&] {
                try {
                    work();
                } catch (...) {
                    workFailure = std::current_exception();
                }
                workDone_ = true;
                post({});
            });
            // The loop ends when the work is done, when the window closes,
            // or when the whole program quits (which ends every loop).
            loop.exec();
            loop_ = nullptr;
            if (!workDone_)
                stop_ = true;
            worker.join();
            // What the work posted last and the loop did not reach yet still
            // runs before the caller goes on: it may refer to the caller's
            // own objects.
            runPostedSteps();
        },
        [&] {
            if (onFinished)
                onFinished();
        });

    // A closing window ends the run silently, whatever the work had come to.
    if (stop_)
        throw velmor::EAbort();
    if (workFailure)
        std::rethrow_exception(workFailure);
    if (stepFailure_)
        std::rethrow_exception(stepFailure_);
}

void QtRunExecutor::post(std::function<void()> step)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        steps_.push_back(std::move(step));
    }
    QMetaObject::invokeMethod(this, "runPostedSteps", Qt::QueuedConnection);
}

void QtRunExecutor::requestStop()
{
    stop_ = true;
    if (loop_)
        loop_->quit();
}

void QtRunExecutor::runPostedSteps()
{
    for (;;) {
        std::function<void()> step;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (steps_.empty())
                break;
            step = std::move(steps_.front());
            steps_.pop_front();
        }
        if (step)
            runStep(step);
    }
    if (workDone_ && loop_)
        loop_->quit();
}

void QtRunExecutor::runStep(const std::function<void()>& step) noexcept
{
    try {
        step();
    } catch (...) {
        // The first failure of a step is told when the run is over; a step
        // must never let it into the event loop.
        if (!stepFailure_)
            stepFailure_ = std::current_exception();
    }
}
