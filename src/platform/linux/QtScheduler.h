#pragma once
#include "platform/Scheduler.h"

#include <QElapsedTimer>

// Qt timers on the thread that owns the application object.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    double now() const override;
    ScheduledWork schedule(double delaySeconds, std::function<void()> work) override;
    ScheduledWork repeat(double intervalSeconds, std::function<void()> work) override;

private:
    QElapsedTimer clock_;
};
