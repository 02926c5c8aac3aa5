#pragma once
// Reads the first audio track of a media file as chunks of decoded samples, converted
// to the rate and channel count asked for (32-bit float, interleaved). One pass per
// reader; the decoder's handles stay inside its backend.
#include "platform/AudioSampleBuffer.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// No reader can be made for the file (its audio cannot be decoded here).
class AudioReaderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AudioTrackReader {
public:
    enum class Status { unknown, reading, completed, failed, cancelled };

    virtual ~AudioTrackReader() = default;

    // Loads the file's tracks; false when that fails or the file has no audio track.
    virtual bool loadAudioTracks(const QString& path) = 0;
    // Makes the decoder of the first audio track; throws AudioReaderError when it cannot.
    virtual void makeReader() = 0;
    // Asks for float samples at this rate and channel count; false when refused.
    virtual bool setOutput(int sampleRate, int channels) = 0;
    // Starts reading from the start, up to `maximumSeconds` of the track; false when it cannot start.
    virtual bool startReading(double maximumSeconds) = 0;
    // The next decoded chunk; none after the last one or when reading failed.
    virtual std::optional<AudioSampleBuffer> copyNextChunk() = 0;
    virtual Status status() const = 0;
    virtual void cancelReading() = 0;
};

namespace AudioTrackReaders {
// A reader of the platform's decoder.
std::unique_ptr<AudioTrackReader> create();

struct Streams {
    bool hasAudio = false;
    bool hasVideo = false;
};
// What the file holds; none when it is no media file the decoder can open.
std::optional<Streams> probe(const QString& path);
} // namespace AudioTrackReaders
