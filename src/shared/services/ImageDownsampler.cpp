#include "shared/services/ImageDownsampler.h"

#include "core/images/PngChunks.h"
#include "shared/services/PngRowDownsampler.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QPdfDocument>
#include <QSvgRenderer>
#include <cmath>
#include <limits>

namespace {

// A bound so large that the bounded thumbnail is the whole image.
constexpr int wholeImageBound = 1000000;

// An image source over a file or over data; each reader decodes once.
class Source {
public:
    explicit Source(const QString& path) : path_(path), reader_(path) {
        reader_.setDecideFormatFromContent(true);
    }
    explicit Source(const QByteArray& data) : data_(data) {
        buffer_.setData(data);
        buffer_.open(QIODevice::ReadOnly);
        reader_.setDevice(&buffer_);
        reader_.setDecideFormatFromContent(true);
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    bool isOpen() { return reader_.canRead() && !PngChunks::claimMoreThanHeld(reader_); }

    ImageSourceProperties properties() {
        ImageSourceProperties properties;
        const QSize size = reader_.size();
        if (size.width() > 0)
            properties.pixelWidth = size.width();
        if (size.height() > 0)
            properties.pixelHeight = size.height();
        properties.orientation = orientation(reader_.transformation());
        return properties;
    }

    // Decodes straight to a size whose long side is at most the bound, upright.
    std::optional<QImage> boundedThumbnail(int maxPixel) {
        const int bound = std::max(maxPixel, 1);
        const QSize stored = reader_.size();
        reader_.setAutoTransform(true);
        if (stored.isValid() && std::max(stored.width(), stored.height()) > bound) {
            const double scale = static_cast<double>(bound) / std::max(stored.width(), stored.height());
            const QSize scaled(std::max(1, static_cast<int>(std::lround(stored.width() * scale))),
                               std::max(1, static_cast<int>(std::lround(stored.height() * scale))));
            // The toolkit decodes a whole PNG before scaling it; ours scales row by row.
            if (reader_.format() == "png" && reader_.transformation() == QImageIOHandler::TransformationNone)
                if (auto image = decodePngRows(scaled))
                    return image;
            reader_.setScaledSize(scaled);
        }
        QImage image = reader_.read();
        if (image.isNull())
            return std::nullopt;
        // Formats that know their size only after decoding, or ignore the scaled size.
        if (std::max(image.width(), image.height()) > bound)
            image = image.scaled(bound, bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    std::optional<QImage> fullImage() {
        reader_.setAutoTransform(false);
        QImage image = reader_.read();
        if (image.isNull())
            return std::nullopt;
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

private:
    std::optional<QImage> decodePngRows(QSize size) {
        if (!path_.isEmpty()) {
            QFile file(path_);
            if (!file.open(QIODevice::ReadOnly))
                return std::nullopt;
            return PngRowDownsampler::decode(file, size);
        }
        return PngRowDownsampler::decode(data_, size);
    }

    // The EXIF orientation behind the decoder's transformation; none for upright images.
    // 5 (transposed) is a vertical flip turned a quarter clockwise, 7 (transversed) a
    // horizontal mirror turned so.
    static std::optional<int> orientation(QImageIOHandler::Transformations transformation) {
        using T = QImageIOHandler;
        const std::pair<QImageIOHandler::Transformations, int> table[] = {
            {T::TransformationMirror, 2},    {T::TransformationRotate180, 3},
            {T::TransformationFlip, 4},      {T::TransformationFlipAndRotate90, 5},
            {T::TransformationRotate90, 6},  {T::TransformationMirrorAndRotate90, 7},
            {T::TransformationRotate270, 8},
        };
        for (const auto& [value, exif] : table)
            if (transformation == value)
                return exif;
        return std::nullopt;
    }

    QString path_;
    QByteArray data_;
    QBuffer buffer_;
    QImageReader reader_;
};

std::optional<QString> localPath(const QUrl& fileURL) {
    if (!fileURL.isLocalFile())
        return std::nullopt;
    return fileURL.toLocalFile();
}

std::optional<SizedImage> downsampleSource(Source& source, int maxPixel) {
    if (!source.isOpen())
        return std::nullopt;
    const ImageSourceProperties properties = source.properties();
    const auto thumbnail = source.boundedThumbnail(maxPixel);
    if (!thumbnail)
        return std::nullopt;
    return SizedImage{*thumbnail, ImageDownsampler::naturalSize(properties, *thumbnail)};
}

std::optional<SizedImage> fullDecodeSource(Source& source) {
    if (!source.isOpen())
        return std::nullopt;
    const ImageSourceProperties properties = source.properties();
    if (properties.orientation && *properties.orientation != 1) {
        const auto upright = source.boundedThumbnail(wholeImageBound);
        if (!upright)
            return std::nullopt;
        return SizedImage{*upright, ImageDownsampler::naturalSize(properties, *upright)};
    }
    const auto image = source.fullImage();
    if (!image)
        return std::nullopt;
    return SizedImage{*image, QSizeF(image->size())};
}

std::optional<QSizeF> naturalPixelSizeOf(Source& source) {
    if (!source.isOpen())
        return std::nullopt;
    const ImageSourceProperties properties = source.properties();
    if (!properties.pixelWidth || !properties.pixelHeight)
        return std::nullopt;
    if (properties.orientation && *properties.orientation > 4)
        return QSizeF(*properties.pixelHeight, *properties.pixelWidth);
    return QSizeF(*properties.pixelWidth, *properties.pixelHeight);
}

// Rounds halves away from zero; none when the result does not fit an int.
std::optional<int> roundedPixels(double value) {
    const double rounded = std::round(value);
    if (!std::isfinite(rounded) || rounded > std::numeric_limits<int>::max())
        return std::nullopt;
    return std::max(1, static_cast<int>(rounded));
}

} // namespace

QSizeF ImageDownsampler::orientedNaturalSize(int sourcePixelWidth, int sourcePixelHeight,
                                             int thumbnailPixelWidth, int thumbnailPixelHeight) {
    const int sourceLong = std::max(sourcePixelWidth, sourcePixelHeight);
    const int thumbnailLong = std::max(thumbnailPixelWidth, thumbnailPixelHeight);
    if (sourceLong >= 1 && thumbnailLong >= 1) {
        const double scale = static_cast<double>(sourceLong) / thumbnailLong;
        return QSizeF(thumbnailPixelWidth * scale, thumbnailPixelHeight * scale);
    }
    return QSizeF(std::max(thumbnailPixelWidth, 1), std::max(thumbnailPixelHeight, 1));
}

QSizeF ImageDownsampler::naturalSize(const ImageSourceProperties& source, const QImage& thumbnail) {
    return orientedNaturalSize(source.pixelWidth.value_or(thumbnail.width()),
                               source.pixelHeight.value_or(thumbnail.height()), thumbnail.width(),
                               thumbnail.height());
}

std::optional<ImageSourceProperties> ImageDownsampler::sourceProperties(const QByteArray& data) {
    Source source(data);
    if (!source.isOpen())
        return std::nullopt;
    return source.properties();
}

std::optional<SizedImage> ImageDownsampler::downsample(const QUrl& fileURL, int maxPixel) {
    const auto path = localPath(fileURL);
    if (!path)
        return std::nullopt;
    Source source(*path);
    return downsampleSource(source, maxPixel);
}

std::optional<SizedImage> ImageDownsampler::downsample(const QByteArray& data, int maxPixel) {
    Source source(data);
    return downsampleSource(source, maxPixel);
}

std::optional<QImage> ImageDownsampler::downsampledImage(const QByteArray& data, int maxPixel) {
    Source source(data);
    if (!source.isOpen())
        return std::nullopt;
    return source.boundedThumbnail(maxPixel);
}

std::optional<ImageWithNaturalSize> ImageDownsampler::downsampledImageWithNaturalSize(const QByteArray& data,
                                                                                      int maxPixel) {
    Source source(data);
    const auto sized = downsampleSource(source, maxPixel);
    if (!sized)
        return std::nullopt;
    return ImageWithNaturalSize{sized->image, sized->size};
}

std::optional<SizedImage> ImageDownsampler::fullResolutionDecode(const QUrl& fileURL) {
    const auto path = localPath(fileURL);
    if (!path)
        return std::nullopt;
    Source source(*path);
    return fullDecodeSource(source);
}

std::optional<SizedImage> ImageDownsampler::fullResolutionDecode(const QByteArray& data) {
    Source source(data);
    return fullDecodeSource(source);
}

std::optional<QSizeF> ImageDownsampler::naturalPixelSize(const QUrl& fileURL) {
    const auto path = localPath(fileURL);
    if (!path)
        return std::nullopt;
    Source source(*path);
    return naturalPixelSizeOf(source);
}

std::optional<QSizeF> ImageDownsampler::naturalPixelSize(const QByteArray& data) {
    Source source(data);
    return naturalPixelSizeOf(source);
}

std::optional<SizedImage> ImageDownsampler::rasterizeImageFile(const QUrl& fileURL, int maxPixel) {
    const auto path = localPath(fileURL);
    if (!path || maxPixel < 1)
        return std::nullopt;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(*path);
    std::function<void(QPainter&, const QRectF&)> draw;
    QSizeF size;
    QSvgRenderer svg;
    QPdfDocument pdf;
    QImage pixels;
    if (type.inherits(QStringLiteral("image/svg+xml")) && svg.load(*path) && svg.isValid()) {
        size = svg.defaultSize();
        draw = [&svg](QPainter& painter, const QRectF& target) { svg.render(&painter, target); };
    } else if (type.inherits(QStringLiteral("application/pdf")) &&
               pdf.load(*path) == QPdfDocument::Error::None && pdf.pageCount() > 0) {
        size = pdf.pagePointSize(0);
        draw = [&pdf](QPainter& painter, const QRectF& target) {
            const QImage page = pdf.render(0, target.size().toSize());
            painter.drawImage(target, page);
        };
    } else {
        Source source(*path);
        if (!source.isOpen())
            return std::nullopt;
        const auto image = source.boundedThumbnail(wholeImageBound);
        if (!image)
            return std::nullopt;
        pixels = *image;
        size = QSizeF(pixels.size());
        draw = [&pixels](QPainter& painter, const QRectF& target) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, pixels);
        };
    }
    if (!(size.width() > 0) || !(size.height() > 0))
        return std::nullopt;
    const double scale = maxPixel / std::max(size.width(), size.height());
    const auto width = roundedPixels(size.width() * scale);
    const auto height = roundedPixels(size.height() * scale);
    if (!width || !height)
        return std::nullopt;
    QImage bitmap(*width, *height, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return std::nullopt;
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    draw(painter, QRectF(0, 0, *width, *height));
    painter.end();
    return SizedImage{bitmap, size};
}

std::function<QImage(const QString& path, int box)> ImageDownsampler::fileDecoder() {
    return [](const QString& path, int box) {
        const auto image = downsample(QUrl::fromLocalFile(path), box);
        return image ? image->image : QImage();
    };
}
