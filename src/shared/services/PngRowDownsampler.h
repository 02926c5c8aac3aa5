#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <optional>

class QIODevice;

// Decodes a PNG image row by row straight to a smaller size, averaging the source
// pixels that fall on each target pixel, so the full-size image never exists in memory.
// Interlaced images need every pass before a row is whole: none for them, as for any
// file that is not a readable PNG, and for a target larger than the image. Ancillary
// chunks other than transparency are skipped unread, whatever length they claim.
namespace PngRowDownsampler {
std::optional<QImage> decode(QIODevice& device, QSize targetSize);
// PNG data in memory: the layouts captures are written in inflate on a second thread
// while this one averages (see PngMemoryRows); other layouts as from a device.
std::optional<QImage> decode(const QByteArray& png, QSize targetSize);
} // namespace PngRowDownsampler
