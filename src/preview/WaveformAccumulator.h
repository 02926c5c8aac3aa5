#pragma once
// Folds an unbounded stream of level reports into at most `capacity` peak buckets that
// always cover everything since the start, at one resolution.
#include <QList>

class WaveformAccumulator {
public:
    static constexpr int defaultCapacity = 240;

    explicit WaveformAccumulator(int capacity = defaultCapacity);

    bool operator==(const WaveformAccumulator&) const = default;

    int capacity() const { return capacity_; }
    // Adds one level, clamped to 0...1.
    void add(float level);
    // The completed buckets, then the peak of the pending reports when there are any.
    QList<float> samples() const;
    bool isEmpty() const { return buckets_.isEmpty() && pendingCount_ == 0; }
    // Not empty, and every value at most 0.001.
    bool isSilent() const;

    int reportsPerBucket() const { return reportsPerBucket_; }
    int pendingCount() const { return pendingCount_; }
    float pendingPeak() const { return pendingPeak_; }
    const QList<float>& buckets() const { return buckets_; }

private:
    void fold();

    int capacity_;
    QList<float> buckets_;
    int reportsPerBucket_ = 1;
    float pendingPeak_ = 0;
    int pendingCount_ = 0;
};
