#pragma once
#include "platform/MediaDecoders.h"
#include "platform/fake/FakeMovieReader.h"
#include "platform/fake/FakePreviewPlayer.h"

#include <functional>

// Media readers and players by script. What no script covers comes from the fallback
// decoders when there are any, otherwise from fakes: movies without frames, players
// that play nothing and files without an audio track.
class FakeMediaDecoders final : public MediaDecoders {
public:
    explicit FakeMediaDecoders(std::shared_ptr<MediaDecoders> fallback = {})
        : fallback_(std::move(fallback)) {}

    std::function<std::unique_ptr<MovieReader>(const QString& path)> makeMovieReader;
    std::function<std::unique_ptr<PreviewPlayer>()> makePreviewPlayer;
    std::function<std::unique_ptr<AudioTrackReader>()> makeAudioTrackReader;
    // Called on the reading thread.
    std::function<MediaTimeline(const QString& path)> makeTimeline;

    std::unique_ptr<MovieReader> movieReader(const QString& path) override {
        if (makeMovieReader)
            return makeMovieReader(path);
        if (fallback_)
            return fallback_->movieReader(path);
        return std::make_unique<FakeMovieReader>();
    }
    QImage movieFirstFrame(const QString& path, int maxPixel) override {
        return fallback_ ? fallback_->movieFirstFrame(path, maxPixel) : QImage();
    }
    std::unique_ptr<AudioTrackReader> audioTrackReader() override {
        if (makeAudioTrackReader)
            return makeAudioTrackReader();
        if (fallback_)
            return fallback_->audioTrackReader();
        return std::make_unique<NoAudioTrack>();
    }
    std::optional<AudioTrackReaders::Streams> probe(const QString& path) override {
        return fallback_ ? fallback_->probe(path) : std::nullopt;
    }
    std::unique_ptr<PreviewPlayer> previewPlayer() override {
        if (makePreviewPlayer)
            return makePreviewPlayer();
        if (fallback_)
            return fallback_->previewPlayer();
        return std::make_unique<FakePreviewPlayer>();
    }
    MediaTimeline timeline(const QString& path) override {
        if (makeTimeline)
            return makeTimeline(path);
        return fallback_ ? fallback_->timeline(path) : MediaTimeline{};
    }

private:
    class NoAudioTrack final : public AudioTrackReader {
    public:
        bool loadAudioTracks(const QString&) override { return false; }
        void makeReader() override { throw AudioReaderError("no audio decoder in the fake backend set"); }
        bool setOutput(int, int) override { return false; }
        bool startReading(double) override { return false; }
        std::optional<AudioSampleBuffer> copyNextChunk() override { return std::nullopt; }
        Status status() const override { return Status::failed; }
        void cancelReading() override {}
    };

    std::shared_ptr<MediaDecoders> fallback_;
};
