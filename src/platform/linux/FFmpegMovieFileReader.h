#pragma once
#include "platform/MovieFiles.h"
#include "platform/linux/FFmpegHandles.h"

#include <memory>

// What a pass-through output hands on: one demuxed packet and the time base of its stamps.
struct FFmpegEncodedSample {
    FFmpegHandles::PacketPtr packet;
    AVRational timeBase{1, 1};
};

// An output whose samples a writer can copy: it tells the track's format.
class FFmpegPassthroughSource : public MovieSampleOutput {
public:
    virtual const AVCodecParameters* parameters() const = 0;
    virtual AVRational timeBase() const = 0;
};

// Reads a movie through FFmpeg: packets of the first video track unchanged, and every audio
// track decoded, resampled and summed. One demuxer serves both outputs: packets read on
// the way to the one asked for wait in the other's queue.
class FFmpegMovieFileReader final : public MovieFileReader {
public:
    // Throws MovieFileError when the file cannot be opened.
    explicit FFmpegMovieFileReader(const QString& path);
    ~FFmpegMovieFileReader() override;

    int audioTrackCount() const override;
    bool hasVideoTrack() const override;
    MediaTime videoTrackStart() const override;
    MovieSampleOutput* addVideoPassthroughOutput() override;
    MovieSampleOutput* addAudioMixOutput(int sampleRate, int channels) override;
    bool startReading() override;
    void cancelReading() override;
    Status status() const override;
    std::optional<QString> error() const override;

    struct State;

private:
    std::unique_ptr<State> state_;
};

// Copies every stream of `source` into an MPEG-4 file with its index first.
MovieRemuxResult ffmpegRemux(const QString& source, const QString& destination, MovieContainer container);
