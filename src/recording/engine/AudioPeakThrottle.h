#pragma once
#include "platform/AudioSampleBuffer.h"
#include "platform/MediaSamples.h"

#include <algorithm>
#include <optional>
#include <utility>

// A recording's sound level for its bar: the highest peak since the last report, at most
// once an interval, so the main thread is not woken for every buffer; the first readable
// buffer reports at once. Used on the sample queue only.
class AudioPeakThrottle {
public:
    static constexpr double intervalSeconds = 0.05;

    // The level to report for this buffer, if one is due. The clock is read only for a
    // buffer that has a level.
    template <typename Clock> std::optional<float> take(const TimedAudioBuffer& buffer, Clock&& clock) {
        const auto peak =
            AudioSampleBuffer::ofFloats(buffer.samples.data(), qsizetype(buffer.samples.size())).peakLevel();
        if (!peak)
            return std::nullopt;
        pendingPeak_ = std::max(pendingPeak_, *peak);
        const double now = clock();
        if (lastReport_ && now - *lastReport_ < intervalSeconds)
            return std::nullopt;
        lastReport_ = now;
        return std::exchange(pendingPeak_, 0.0f);
    }

private:
    float pendingPeak_ = 0;
    std::optional<double> lastReport_;
};
