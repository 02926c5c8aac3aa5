#pragma once
#include <QFuture>
#include <QImage>
#include <QString>
#include <optional>

// Thumbnails of any file through the desktop's thumbnail generator, telling a picture
// of the content from a mere icon. Never fails: a generator error gives the file's
// icon. Futures finish on the main thread.
namespace FileThumbnails {
struct Result {
    QImage image;
    bool isFileIcon = false;
};

constexpr int cacheCountLimit = 48;

// `maxPixel` is the edge of the square box in points, `scale` the display scale.
QFuture<QImage> generate(const QString& path, double maxPixel, double scale);
QFuture<Result> generateDetailed(const QString& path, double maxPixel, double scale);
// The same, remembered by path, modification time, box and scale; none only when the
// file's modification time cannot be read.
QFuture<std::optional<Result>> cachedDetailed(const QString& path, double maxPixel, double scale);

// "path|modification seconds|box|scale", box and scale truncated to whole numbers.
QString cacheKey(const QString& path, double modificationSeconds, double maxPixel, double scale);
} // namespace FileThumbnails
