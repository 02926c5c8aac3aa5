#pragma once
// Writes one screen recording into a movie: an H.264 track and up to two AAC tracks
// (system audio, microphone), with every pause cut out. The capture engine makes one per
// recording, feeds it on its sample queue, then calls exactly one of finish() or cancel()
// once its sources are stopped and the queue drained.
#include "platform/MediaSamples.h"
#include "platform/MediaTime.h"
#include "platform/MovieFiles.h"
#include "recording/engine/PauseTimeline.h"

#include <QString>
#include <atomic>
#include <deque>
#include <memory>
#include <optional>

class MovieWriter {
public:
    // The movie is written in fragments of at most this length (and one at every key
    // frame, every two seconds): a recording cut short by a crash stays readable up to its
    // last fragment. One second, not two, so that with the encoder's own delay a crash
    // still loses less than two seconds.
    static constexpr double fragmentSeconds = 1.0;
    // An audio buffer this close to where its track has got to is written straight after
    // it; further off, the track is padded with silence or the buffer's head is cut.
    static constexpr double audioSlackSeconds = 0.04;

    // Creates the file at `path` and starts writing. `width` and `height` are even pixel
    // counts, `bitrate` the average video bit rate in bits per second. With a `startTime`
    // (media clock seconds: when the recording began) the movie starts there, and its
    // first frame, grabbed a little later, is shown from then on; without one it starts
    // at its first frame. Throws RecordingError (writerSetupFailed, writerFailed), or
    // MovieFileError when the media library refuses the file.
    MovieWriter(MovieFiles& files, QString path, int width, int height, int fps, double bitrate,
                bool hasSystemAudio, bool hasMicrophone, std::optional<double> startTime = std::nullopt);
    // The video track a writer of these arguments asks the movie files for.
    static MovieVideoSettings videoSettings(int width, int height, int fps, double bitrate);
    // Stops a writer that was neither finished nor cancelled; its file stays.
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // One screen frame; without a start time the first one starts the movie at its
    // (adjusted) time.
    void append(const ScreenFrame& frame);
    void appendSystemAudio(const TimedAudioBuffer& buffer);
    void appendMicrophone(const TimedAudioBuffer& buffer);
    // The recording has just been resumed.
    void markResumeBoundary();
    // Closes the movie. Blocks until the file is written (call it off the main thread).
    // Throws RecordingError: noFramesCaptured (no file remains) or writerFailed.
    void finish();
    // Abandons the movie and deletes its file.
    void cancel();

    // Whether the next frame would find room before the encoder (else it is dropped).
    bool isReadyForMoreVideo() const;
    qint64 appendedFrames() const { return appendedFrames_; }
    qint64 droppedFrames() const { return droppedFrames_; }
    const QString& outputPath() const { return outputPath_; }
    // Seconds from the first to the last appended frame (the last frame's own length not added).
    double capturedDuration() const;
    bool hasSystemAudioTrack() const { return systemAudio_.input != nullptr; }
    bool hasMicrophoneTrack() const { return microphone_.input != nullptr; }

private:
    struct AudioTrack {
        MovieSampleInput* input = nullptr;
        // Sample frames written so far, counted from the movie's start; none before the first.
        qint64 writtenFrames = -1;
        // Buffers heard after a resume, before the first frame fixes the new offset.
        std::deque<TimedAudioBuffer> held;
        qint64 heldFrames = 0;
    };

    void startSession(const MediaTime& time);
    void appendAudio(const TimedAudioBuffer& buffer, AudioTrack& track);
    void writeAudio(const TimedAudioBuffer& buffer, AudioTrack& track);
    void writeHeldAudio(AudioTrack& track);

    std::unique_ptr<MovieFileWriter> writer_;
    MovieSampleInput* video_ = nullptr;
    AudioTrack systemAudio_;
    AudioTrack microphone_;
    PauseTimeline timeline_;
    bool sessionStarted_ = false;
    bool ended_ = false;
    MediaTime firstPTS_ = MediaTime::invalid();
    MediaTime lastPTS_ = MediaTime::invalid();
    std::atomic<qint64> appendedFrames_{0};
    std::atomic<qint64> droppedFrames_{0};
    QString outputPath_;
};
