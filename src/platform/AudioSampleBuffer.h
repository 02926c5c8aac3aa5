#pragma once
// One buffer of decoded audio as the decoders hand it on: interleaved samples in a
// data block, with the format they are in.
#include <QByteArray>
#include <optional>

enum class AudioSampleFormat { float32, int16, other };

struct AudioSampleBuffer {
    // None when the buffer carries no format description.
    std::optional<AudioSampleFormat> format;
    // None when the buffer has no data block.
    std::optional<QByteArray> data;

    bool operator==(const AudioSampleBuffer&) const = default;

    // The largest absolute value among every fourth sample (0, 4, 8, ...), 16-bit samples
    // divided by 32768, capped at 1. None without data or format, for an empty block, or
    // another sample format.
    std::optional<float> peakLevel() const;

    static AudioSampleBuffer ofFloats(const float* samples, qsizetype count) {
        return {AudioSampleFormat::float32, QByteArray(reinterpret_cast<const char*>(samples),
                                                       count * static_cast<qsizetype>(sizeof(float)))};
    }
};
