#pragma once
// Makes the readers and players of media files: movie frames, a movie's first frame,
// audio tracks and the preview player. Each call makes a new object; the decoding
// library's handles stay inside its backend.
#include "platform/AudioTrackReader.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

class MovieReader;

// A media file's length and the stored size of its first video track (attached cover
// pictures are no track); each absent when it cannot be read.
struct MediaTimeline {
    std::optional<double> durationSeconds;
    std::optional<QSizeF> videoSize;

    bool operator==(const MediaTimeline&) const = default;
};
class PreviewPlayer;

class MediaDecoders {
public:
    virtual ~MediaDecoders() = default;

    // A reader of the movie's first video track.
    virtual std::unique_ptr<MovieReader> movieReader(const QString& path) = 0;
    // The movie's first frame fitted inside a square of maxPixel; a null image when none can be read.
    virtual QImage movieFirstFrame(const QString& path, int maxPixel) = 0;
    virtual std::unique_ptr<AudioTrackReader> audioTrackReader() = 0;
    // What the file holds; none when it is no media file the decoder can open.
    virtual std::optional<AudioTrackReaders::Streams> probe(const QString& path) = 0;
    virtual std::unique_ptr<PreviewPlayer> previewPlayer() = 0;
    // Reads the container's header only; safe on any thread.
    virtual MediaTimeline timeline(const QString& path) = 0;
};
