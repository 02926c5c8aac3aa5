#include "platform/AudioSampleBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

std::optional<float> AudioSampleBuffer::peakLevel() const {
    if (!format || !data || data->isEmpty())
        return std::nullopt;
    const QByteArray& bytes = *data;
    float peak = 0;
    switch (*format) {
    case AudioSampleFormat::float32: {
        const qsizetype count = bytes.size() / static_cast<qsizetype>(sizeof(float));
        for (qsizetype i = 0; i < count; i += 4) {
            float sample = 0;
            std::memcpy(&sample, bytes.constData() + i * sizeof(float), sizeof(float));
            if (!std::isnan(sample))
                peak = std::max(peak, std::fabs(sample));
        }
        break;
    }
    case AudioSampleFormat::int16: {
        const qsizetype count = bytes.size() / static_cast<qsizetype>(sizeof(qint16));
        for (qsizetype i = 0; i < count; i += 4) {
            qint16 sample = 0;
            std::memcpy(&sample, bytes.constData() + i * sizeof(qint16), sizeof(qint16));
            peak = std::max(peak, std::fabs(static_cast<float>(sample) / 32768.0f));
        }
        break;
    }
    case AudioSampleFormat::other:
        return std::nullopt;
    }
    return std::min(peak, 1.0f);
}
