#include "capture/recording/RecordingCountdown.h"

#include <algorithm>

RecordingCountdown::RecordingCountdown(Scheduler& scheduler, int seconds)
    : seconds_(std::max(1, seconds)), remaining_(seconds_), scheduler_(scheduler) {}

RecordingCountdown::~RecordingCountdown() {
    tick_.cancel();
}

void RecordingCountdown::run(const QRectF& area, std::function<void()> completion) {
    tick_.cancel();
    area_ = area;
    remaining_ = seconds_;
    completion_ = std::move(completion);
    tick_ = scheduler_.repeat(1.0, [this] { step(); });
}

void RecordingCountdown::cancel() {
    tick_.cancel();
    completion_ = nullptr;
}

void RecordingCountdown::step() {
    if (--remaining_ > 0)
        return;
    tick_.cancel();
    // The completion may destroy this countdown: nothing of it is touched afterwards.
    if (std::function<void()> done = std::exchange(completion_, nullptr))
        done();
}
