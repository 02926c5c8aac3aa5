#pragma once
#include "platform/Clock.h"

// The real clock: system time, a monotonic uptime, and delayed work run on the global
// thread pool when due.
class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    double uptime() const override;
    void sleep(double seconds) override;
    Cancellable schedule(double afterSeconds, std::function<void()> work) override;
};
