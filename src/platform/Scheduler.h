#pragma once
// Time on the main thread: a clock and delayed or repeated work. Features schedule
// through this seam so that tests advance a manual clock instead of sleeping.
#include "platform/Platform.h"
#include <functional>
#include <memory>

// A handle to scheduled work. Copies share the work; cancelling any of them cancels it.
// Dropping every handle does not cancel: the work still runs when due.
class ScheduledWork {
public:
    struct State {
        bool cancelled = false;
        bool finished = false;
        std::function<void()> onCancel;
    };

    ScheduledWork() = default;
    explicit ScheduledWork(std::shared_ptr<State> state) : state_(std::move(state)) {}

    void cancel();
    bool isCancelled() const { return state_ && state_->cancelled; }
    // A one-shot work item that has run.
    bool hasRun() const { return state_ && state_->finished; }
    bool isValid() const { return state_ != nullptr; }

private:
    std::shared_ptr<State> state_;
};

class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Seconds on a monotonic clock.
    virtual double now() const = 0;
    // Runs the work once on the main thread after the delay.
    virtual ScheduledWork schedule(double delaySeconds, std::function<void()> work) = 0;
    // Runs the work on the main thread every interval until cancelled.
    virtual ScheduledWork repeat(double intervalSeconds, std::function<void()> work) = 0;
};
