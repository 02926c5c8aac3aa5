#pragma once
#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QUrl>
#include <functional>
#include <optional>

// A bitmap with the size it is shown at. A downsampled image keeps the natural size
// of the full image, so layout and zoom behave as for the full image while only a
// small bitmap is held.
struct SizedImage {
    QImage image;
    QSizeF size;
};

struct ImageWithNaturalSize {
    QImage image;
    QSizeF naturalSize;
};

// What an image file says about its first image without decoding it. The orientation
// is the EXIF value (1 upright, 6 turned a quarter clockwise, ...).
struct ImageSourceProperties {
    std::optional<int> pixelWidth;
    std::optional<int> pixelHeight;
    std::optional<int> orientation;

    bool operator==(const ImageSourceProperties&) const = default;
};

// Decodes image files and data into bitmaps no larger than asked without decoding the
// full-size image first (the decoder scales while it decodes), upright after the
// file's orientation. No state, no lock: any thread may call these. Operations on a
// file hold access to it through the file-access gate while they run. Failure is an
// absent result.
namespace ImageDownsampler {
std::optional<SizedImage> downsample(const QUrl& fileURL, int maxPixel);
std::optional<SizedImage> downsample(const QByteArray& data, int maxPixel);
std::optional<QImage> downsampledImage(const QByteArray& data, int maxPixel);
std::optional<ImageWithNaturalSize> downsampledImageWithNaturalSize(const QByteArray& data, int maxPixel);

// Full resolution, upright.
std::optional<SizedImage> fullResolutionDecode(const QUrl& fileURL);
std::optional<SizedImage> fullResolutionDecode(const QByteArray& data);

// Draws a document that has no pixels of its own (SVG, PDF's first page) or any
// image into a bitmap whose long side is maxPixel, enlarging small documents; the
// size is the document's own size in points.
std::optional<SizedImage> rasterizeImageFile(const QUrl& fileURL, int maxPixel);

// The natural size as displayed (after the orientation), read without decoding.
std::optional<QSizeF> naturalPixelSize(const QUrl& fileURL);
std::optional<QSizeF> naturalPixelSize(const QByteArray& data);

std::optional<ImageSourceProperties> sourceProperties(const QByteArray& data);
// The natural size in the orientation of a thumbnail made from the source.
QSizeF naturalSize(const ImageSourceProperties& source, const QImage& thumbnail);
QSizeF orientedNaturalSize(int sourcePixelWidth, int sourcePixelHeight, int thumbnailPixelWidth,
                           int thumbnailPixelHeight);
// Decodes an image file into a square box of pixels, as the platform's thumbnails ask;
// a null image when it cannot.
std::function<QImage(const QString& path, int box)> fileDecoder();
} // namespace ImageDownsampler
