#pragma once
// Writes the buffers of an audio recording into a temporary movie with one AAC track per
// source, the microphone's first. One source is the clock: its first buffer starts the
// movie's timeline and its written buffers measure the recording.
#include "platform/MediaSamples.h"
#include "shared/settings/FeatureChoices.h"

#include <QString>
#include <memory>

class MovieFileWriter;
class MovieFiles;
class MovieSampleInput;

class AudioWriter {
public:
    using Quality = AudioWriterQuality;
    enum class Clock { microphone, systemAudio };

    // Every buffer handed in holds this many sample frames at this rate.
    static constexpr int framesPerBuffer = 1024;
    static constexpr int sampleRate = 48000;
    static constexpr double fragmentSeconds = 2.0;

    // Opens the movie at `path` and starts writing. Throws RecordingError: writerSetupFailed
    // without a source or when no track can be made, writerFailed when writing cannot
    // start; MovieFileError when the file cannot be created. A failed start leaves no file.
    AudioWriter(MovieFiles& files, QString path, Quality quality, bool hasMicrophone, bool hasSystemAudio);
    // Abandons a movie neither finished nor cancelled, leaving its file.
    ~AudioWriter();
    AudioWriter(const AudioWriter&) = delete;
    AudioWriter& operator=(const AudioWriter&) = delete;

    // One buffer of that source; refused buffers are counted, never retried. Taken by
    // value, so that a caller done with its buffer hands the samples over uncopied.
    void appendMicrophone(TimedAudioBuffer buffer);
    void appendSystemAudio(TimedAudioBuffer buffer);
    // Told before any buffer which sources really run: a microphone that could not be
    // opened beside running system audio gives the clock to system audio.
    void sourcesStarted(bool microphone, bool systemAudio);

    // Completes the movie. Throws RecordingError: noAudioCaptured (the file deleted) when
    // nothing of the clock source was written, writerFailed when the file cannot be closed.
    void finish();
    // Abandons the movie and deletes its file.
    void cancel();

    qint64 appendedPackets() const { return appendedPackets_; }
    qint64 droppedPackets() const { return droppedPackets_; }
    const QString& outputPath() const { return outputPath_; }
    Clock clock() const { return clock_; }
    // Seconds of the clock source written.
    double capturedDuration() const { return double(appendedPackets_) * framesPerBuffer / sampleRate; }
    // Two tracks, which the delivered file mixes into one.
    bool needsDownmix() const { return micInput_ && systemAudioInput_; }

private:
    void append(TimedAudioBuffer&& buffer, MovieSampleInput* input, Clock source);

    std::unique_ptr<MovieFileWriter> writer_;
    MovieSampleInput* micInput_ = nullptr;
    MovieSampleInput* systemAudioInput_ = nullptr;
    Clock clock_ = Clock::microphone;
    bool sessionStarted_ = false;
    qint64 appendedPackets_ = 0;
    qint64 droppedPackets_ = 0;
    QString outputPath_;
};
