#pragma once
// Movie files written and read sample by sample: a writer with encoding, audio and
// pass-through inputs, a reader with a pass-through video output and a mixed audio output,
// and the remux of a movie into an MPEG-4 file. The media library's handles stay inside
// the backend; samples cross this boundary as images, float PCM or opaque encoded data.
#include "platform/MediaTime.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

class SerialQueue;

// A failure of the media library itself (a file it cannot create or open), with its own text.
class MovieFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One sample on its way into a writer input, or out of a reader output.
struct MovieSample {
    // Presentation time; for audio, that of the first sample frame.
    MediaTime time;
    // A raw video frame: 32-bit BGRA in memory (Format_RGB32 or Format_ARGB32_Premultiplied).
    QImage image;
    // Raw audio: interleaved 32-bit float.
    std::vector<float> audio;
    int channels = 2;
    int sampleRate = 48000;
    // An encoded sample of a pass-through output, meaningful only to its backend.
    std::shared_ptr<const void> encoded;

    qsizetype audioFrameCount() const { return channels > 0 ? qsizetype(audio.size()) / channels : 0; }
};

// H.264 from raw frames.
struct MovieVideoSettings {
    int width = 0;
    int height = 0;
    int fps = 30;
    double averageBitRate = 0;
    int maxKeyFrameInterval = 60;
    // A real-time input never waits for the other inputs to catch up; a bounded queue
    // before the encoder is all that makes it not ready.
    bool realTime = true;
};

// AAC from float PCM (any rate and channel count is converted).
struct MovieAudioSettings {
    int sampleRate = 48000;
    int channels = 2;
    int bitRate = 128000;
    bool realTime = true;
};

// One track's way into a writer. Inputs are used from one thread at a time.
class MovieSampleInput {
public:
    virtual ~MovieSampleInput() = default;
    virtual bool isReadyForMoreMediaData() const = 0;
    // False when refused (not ready, finished, the writer failed or is not in session).
    // An audio input takes its samples as one continuous stream from the first one's time.
    virtual bool append(const MovieSample& sample) = 0;
    virtual void markAsFinished() = 0;
    // Runs `block` on `queue` whenever the input is ready for more data, until it is
    // marked finished.
    virtual void requestMediaDataWhenReady(SerialQueue& queue, std::function<void()> block) = 0;
};

// One track's way out of a reader.
class MovieSampleOutput {
public:
    virtual ~MovieSampleOutput() = default;
    // The next sample; none at the end of the track, when reading failed or was cancelled.
    virtual std::optional<MovieSample> copyNextSample() = 0;
};

class MovieFileWriter {
public:
    enum class Status { unknown, writing, completed, failed, cancelled };

    virtual ~MovieFileWriter() = default;
    // Inputs before startWriting; each is owned by the writer, none when it cannot be added.
    virtual MovieSampleInput* addVideoInput(const MovieVideoSettings& settings) = 0;
    virtual MovieSampleInput* addAudioInput(const MovieAudioSettings& settings) = 0;
    // Takes the encoded samples of `source` unchanged; its track's format is the hint.
    virtual MovieSampleInput* addPassthroughInput(const MovieSampleOutput& source) = 0;
    virtual bool startWriting() = 0;
    // Samples are written relative to this source time.
    virtual void startSession(const MediaTime& sourceTime) = 0;
    // Writes what is queued, closes the file and gives the final status. Blocks.
    virtual Status finishWriting() = 0;
    // Stops at once; the file is left as it is.
    virtual void cancelWriting() = 0;
    virtual Status status() const = 0;
    virtual std::optional<QString> error() const = 0;
};

class MovieFileReader {
public:
    enum class Status { unknown, reading, completed, failed, cancelled };

    virtual ~MovieFileReader() = default;
    virtual int audioTrackCount() const = 0;
    virtual bool hasVideoTrack() const = 0;
    // Start of the first video track; invalid without one.
    virtual MediaTime videoTrackStart() const = 0;
    // Outputs before startReading; owned by the reader, none when one cannot be added.
    // The first video track's encoded samples, unchanged.
    virtual MovieSampleOutput* addVideoPassthroughOutput() = 0;
    // Every audio track decoded to float at this rate and channel count and summed
    // (clamped to ±1).
    virtual MovieSampleOutput* addAudioMixOutput(int sampleRate, int channels) = 0;
    virtual bool startReading() = 0;
    virtual void cancelReading() = 0;
    virtual Status status() const = 0;
    virtual std::optional<QString> error() const = 0;
};

// appleM4A: an MPEG-4 audio file (".m4a") as music players read it.
enum class MovieContainer { quickTime, mpeg4, appleM4A };

struct MovieRemuxResult {
    enum class Outcome { completed, setupFailed, failed };
    Outcome outcome = Outcome::failed;
    std::optional<QString> error;
};

// The facility: makes writers and readers and remuxes.
class MovieFiles {
public:
    virtual ~MovieFiles() = default;
    // A writer of a new file at `path` (replacing one there). With fragmentSeconds > 0 the
    // movie is written in self-contained fragments of about that length, so that a writer
    // that never finishes (a crash) leaves a movie readable up to its last fragment.
    // Throws MovieFileError when the library refuses the file.
    virtual std::unique_ptr<MovieFileWriter> makeWriter(const QString& path, MovieContainer container,
                                                        double fragmentSeconds) = 0;
    // Throws MovieFileError when the file cannot be opened as a movie.
    virtual std::unique_ptr<MovieFileReader> makeReader(const QString& path) = 0;
    // Copies the tracks of `source` unchanged (no decoding) into a file of `container` at
    // `destination`: every video and audio track for a movie, with its index first for
    // MPEG-4; only the audio tracks for an audio file. A failed remux leaves nothing at
    // `destination`.
    virtual MovieRemuxResult remux(const QString& source, const QString& destination,
                                   MovieContainer container) = 0;
    // Readies the video encoder for writers of `settings` on a thread of its own and returns
    // at once: the first one a process opens otherwise takes long, on a busy machine most
    // of a second, while a recording's first frames wait for it.
    virtual void prepareVideoEncoder(const MovieVideoSettings& settings) = 0;
};

// The part of requestMediaDataWhenReady every backend shares: the block runs on its queue
// while the input stays ready; a backend calls readinessMayHaveChanged() whenever room
// opens (a queue drained, another input caught up).
class ReadinessDrivenInput : public MovieSampleInput {
public:
    ReadinessDrivenInput();
    ~ReadinessDrivenInput() override;
    void requestMediaDataWhenReady(SerialQueue& queue, std::function<void()> block) override;

protected:
    void readinessMayHaveChanged();
    // Drops the block; a backend calls it when the input is marked finished.
    void stopRequests();

private:
    struct Requests;
    std::shared_ptr<Requests> requests_;
};
