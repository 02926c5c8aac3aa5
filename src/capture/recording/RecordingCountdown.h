#pragma once
// A countdown of whole seconds before a capture or recording begins. Least form until
// its panel arrives: it counts on the scheduler without showing anything. A countdown
// that is destroyed or cancelled never completes.
#include "platform/Scheduler.h"

#include <QRectF>
#include <functional>

class RecordingCountdown {
public:
    // At least one second.
    // Ticks on the scheduler, which must outlive the countdown.
    RecordingCountdown(Scheduler& scheduler, int seconds);
    virtual ~RecordingCountdown();
    RecordingCountdown(const RecordingCountdown&) = delete;
    RecordingCountdown& operator=(const RecordingCountdown&) = delete;

    // Counts down once a second over the area (global screen coordinates, where the
    // remaining number shows) and calls the completion once at 0.
    virtual void run(const QRectF& area, std::function<void()> completion);
    // Stops counting; the completion is never called.
    virtual void cancel();

    int seconds() const { return seconds_; }
    int remaining() const { return remaining_; }
    const QRectF& area() const { return area_; }
    bool isRunning() const { return tick_.isValid() && !tick_.isCancelled(); }

private:
    void step();

    int seconds_;
    int remaining_;
    QRectF area_;
    std::function<void()> completion_;
    Scheduler& scheduler_;
    ScheduledWork tick_;
};
