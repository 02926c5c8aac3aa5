#pragma once
// Level metering of captured and decoded audio.
#include "platform/AudioSampleBuffer.h"

#include <optional>

struct CaptureEngine {
    // The peak level of the buffer: the largest absolute value among every fourth sample
    // (0, 4, 8, ...), 16-bit samples divided by 32768, capped at 1. None for a buffer
    // without data or format, an empty block, or another sample format.
    static std::optional<float> peakLevel(const AudioSampleBuffer& buffer);
};
