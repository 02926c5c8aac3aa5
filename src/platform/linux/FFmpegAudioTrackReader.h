#pragma once
#include "platform/AudioTrackReader.h"
#include "platform/MediaDecoders.h"

#include <memory>

// FFmpeg decoding of the first audio track, resampled by libswresample.
class FFmpegAudioTrackReader final : public AudioTrackReader {
public:
    FFmpegAudioTrackReader();
    ~FFmpegAudioTrackReader() override;

    bool loadAudioTracks(const QString& path) override;
    void makeReader() override;
    bool setOutput(int sampleRate, int channels) override;
    bool startReading(double maximumSeconds) override;
    std::optional<AudioSampleBuffer> copyNextChunk() override;
    Status status() const override;
    void cancelReading() override;

    static std::optional<AudioTrackReaders::Streams> probe(const QString& path);
    static MediaTimeline timeline(const QString& path);

private:
    struct State;
    std::unique_ptr<State> state_;
};
