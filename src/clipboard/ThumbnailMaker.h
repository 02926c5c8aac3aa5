#pragma once
// PNG thumbnails of clipboard images and of movie files' first frames.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

struct ThumbnailMaker {
    // Clipboard images larger than this are not decoded at all.
    static constexpr qsizetype maxInputBytes = 256 * 1024 * 1024;
    // Nor are images of more pixels than this, whatever their encoded size.
    static constexpr qint64 maxInputPixels = 268'435'456;

    int maxPixel = 512;

    // A PNG whose longer side is at most `maxPixel`, in the image's own orientation;
    // smaller images keep their size. None for data that is no readable image.
    std::optional<QByteArray> makePNG(const std::optional<QByteArray>& data) const;

    // The pixel size stated by the image's header, without decoding it.
    static std::optional<QSize> pixelSize(const QByteArray& data);

    bool operator==(const ThumbnailMaker&) const = default;
};

namespace VideoThumbnailMaker {
// The first frame of the movie at `path`, upright, inside a `maxPixel` square.
std::optional<QImage> firstFrame(const QString& path, int maxPixel);
// The same frame as PNG, for those who store it.
std::optional<QByteArray> firstFramePNG(const QString& path, int maxPixel);
} // namespace VideoThumbnailMaker
