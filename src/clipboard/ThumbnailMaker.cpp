#include "clipboard/ThumbnailMaker.h"

#include "core/images/PngChunks.h"
#include "platform/MediaDecoders.h"
#include "platform/Platform.h"
#include "platform/PngWriter.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace {

std::optional<QByteArray> encodePNG(const QImage& image) {
    QByteArray bytes = PngWriter::encode(image);
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

QSize bounded(const QSize& size, int maxPixel) {
    if (size.width() <= maxPixel && size.height() <= maxPixel)
        return size;
    return size.scaled(maxPixel, maxPixel, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

} // namespace

std::optional<QSize> ThumbnailMaker::pixelSize(const QByteArray& data) {
    if (data.isEmpty())
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (PngChunks::claimMoreThanHeld(reader))
        return std::nullopt;
    const QSize size = reader.size();
    if (!size.isValid() || size.width() < 1 || size.height() < 1)
        return std::nullopt;
    return size;
}

std::optional<QByteArray> ThumbnailMaker::makePNG(const std::optional<QByteArray>& data) const {
    // Checked before anything is decoded: clipboard images are outside input.
    if (!data || data->isEmpty() || data->size() > maxInputBytes || maxPixel < 1)
        return std::nullopt;
    const auto size = pixelSize(*data);
    if (!size || qint64(size->width()) * size->height() > maxInputPixels)
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(*data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Megabytes; a full decode of the largest accepted image at four bytes a pixel fits.
    reader.setAllocationLimit(int(maxInputPixels * 4 / (1024 * 1024)) + 1);
    const QSize target = bounded(*size, maxPixel);
    if (target != *size)
        reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // Some formats ignore the scaled size; the bound holds all the same.
    if (image.width() > maxPixel || image.height() > maxPixel)
        image = image.scaled(maxPixel, maxPixel, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return encodePNG(image);
}

std::optional<QImage> VideoThumbnailMaker::firstFrame(const QString& path, int maxPixel) {
    if (maxPixel < 1)
        return std::nullopt;
    QImage frame = Platform::mediaDecoders().movieFirstFrame(path, maxPixel);
    if (frame.isNull())
        return std::nullopt;
    return frame;
}

std::optional<QByteArray> VideoThumbnailMaker::firstFramePNG(const QString& path, int maxPixel) {
    const std::optional<QImage> frame = firstFrame(path, maxPixel);
    return frame ? encodePNG(*frame) : std::nullopt;
}
