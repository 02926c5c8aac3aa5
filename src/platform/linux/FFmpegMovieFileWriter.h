#pragma once
#include "platform/MovieFiles.h"

#include <memory>

// Writes one movie file through FFmpeg. Appends convert on the caller's thread (frames to
// YUV 4:2:0, audio to planar float); one worker thread encodes and muxes, so a slow encode
// shows as a full queue (an input that is not ready), never as a blocked caller.
class FFmpegMovieFileWriter final : public MovieFileWriter {
public:
    // Throws MovieFileError when the file cannot be created.
    FFmpegMovieFileWriter(const QString& path, MovieContainer container, double fragmentSeconds);
    ~FFmpegMovieFileWriter() override;

    MovieSampleInput* addVideoInput(const MovieVideoSettings& settings) override;
    MovieSampleInput* addAudioInput(const MovieAudioSettings& settings) override;
    MovieSampleInput* addPassthroughInput(const MovieSampleOutput& source) override;
    bool startWriting() override;
    void startSession(const MediaTime& sourceTime) override;
    Status finishWriting() override;
    void cancelWriting() override;
    Status status() const override;
    std::optional<QString> error() const override;

    struct State;
    class Input;

private:
    std::shared_ptr<State> state_;
};

// Opens the H.264 encoder for `settings` and lets it go. The first encoder a process opens
// costs far more than those after it (the library's code and tables are made ready then):
// a recording's first frames would wait for it.
void warmVideoEncoder(const MovieVideoSettings& settings);

// FFmpeg's muxer for a container ("mov", "mp4", "ipod").
const char* ffmpegMuxerName(MovieContainer container);
