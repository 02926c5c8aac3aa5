#include "platform/linux/FFmpegMediaDecoders.h"

#include "platform/linux/FFmpegAudioTrackReader.h"
#include "platform/linux/FFmpegFirstFrame.h"
#include "platform/linux/FFmpegMovieReader.h"
#include "platform/linux/QtPreviewPlayer.h"

std::unique_ptr<MovieReader> FFmpegMediaDecoders::movieReader(const QString& path) {
    return std::make_unique<FFmpegMovieReader>(path);
}

QImage FFmpegMediaDecoders::movieFirstFrame(const QString& path, int maxPixel) {
    return FFmpegFirstFrame::read(path, maxPixel);
}

std::unique_ptr<AudioTrackReader> FFmpegMediaDecoders::audioTrackReader() {
    return std::make_unique<FFmpegAudioTrackReader>();
}

std::optional<AudioTrackReaders::Streams> FFmpegMediaDecoders::probe(const QString& path) {
    return FFmpegAudioTrackReader::probe(path);
}

std::unique_ptr<PreviewPlayer> FFmpegMediaDecoders::previewPlayer() {
    return std::make_unique<QtPreviewPlayer>();
}

MediaTimeline FFmpegMediaDecoders::timeline(const QString& path) {
    return FFmpegAudioTrackReader::timeline(path);
}
