#pragma once
// Wall time, uptime and delayed work that may be scheduled and run on any thread.
// The main-thread Scheduler serves windows and animations; this seam serves workers
// that keep their own queue, so tests drive them with a manual clock.
#include <QDateTime>
#include <functional>
#include <memory>

// A handle to scheduled work; cancelling before the work starts keeps it from running.
class Cancellable {
public:
    Cancellable() = default;
    explicit Cancellable(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    void cancel() const {
        if (cancel_)
            cancel_();
    }

private:
    std::function<void()> cancel_;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Seconds since start, unaffected by changes of the wall clock.
    virtual double uptime() const = 0;
    // Blocks the calling thread for the duration.
    virtual void sleep(double seconds) = 0;
    // Runs `work` once, on some thread, after the delay unless cancelled first.
    virtual Cancellable schedule(double afterSeconds, std::function<void()> work) = 0;
};
