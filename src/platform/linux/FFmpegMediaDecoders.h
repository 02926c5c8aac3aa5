#pragma once
#include "platform/MediaDecoders.h"

// Movies and audio tracks read with FFmpeg; previews played by Qt Multimedia.
class FFmpegMediaDecoders final : public MediaDecoders {
public:
    std::unique_ptr<MovieReader> movieReader(const QString& path) override;
    QImage movieFirstFrame(const QString& path, int maxPixel) override;
    std::unique_ptr<AudioTrackReader> audioTrackReader() override;
    std::optional<AudioTrackReaders::Streams> probe(const QString& path) override;
    std::unique_ptr<PreviewPlayer> previewPlayer() override;
    MediaTimeline timeline(const QString& path) override;
};
