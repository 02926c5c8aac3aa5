#include "preview/WaveformAccumulator.h"

#include <algorithm>
#include <cmath>
#include <limits>

WaveformAccumulator::WaveformAccumulator(int capacity) : capacity_(std::max(capacity, 2)) {}

void WaveformAccumulator::add(float level) {
    // NaN counts as silence.
    const float clamped = std::isnan(level) ? 0.0f : std::clamp(level, 0.0f, 1.0f);
    pendingPeak_ = std::max(pendingPeak_, clamped);
    pendingCount_ += 1;
    if (pendingCount_ < reportsPerBucket_)
        return;
    buckets_.append(pendingPeak_);
    pendingPeak_ = 0;
    pendingCount_ = 0;
    if (buckets_.size() >= capacity_)
        fold();
}

void WaveformAccumulator::fold() {
    QList<float> folded;
    folded.reserve((buckets_.size() + 1) / 2);
    for (qsizetype i = 0; i < buckets_.size(); i += 2)
        folded.append(i + 1 < buckets_.size() ? std::max(buckets_[i], buckets_[i + 1]) : buckets_[i]);
    buckets_ = std::move(folded);
    // Reports per bucket stop doubling before they overflow; by then every bucket spans
    // more reports than any recording makes.
    if (reportsPerBucket_ <= std::numeric_limits<int>::max() / 2)
        reportsPerBucket_ *= 2;
}

QList<float> WaveformAccumulator::samples() const {
    QList<float> result = buckets_;
    if (pendingCount_ > 0)
        result.append(pendingPeak_);
    return result;
}

bool WaveformAccumulator::isSilent() const {
    const QList<float> values = samples();
    return !values.isEmpty() &&
           std::all_of(values.begin(), values.end(), [](float v) { return v <= 0.001f; });
}
