#pragma once
#include <QImage>
#include <QSize>
#include <optional>

class QIODevice;

// Decodes a PNG image row by row straight to a smaller size, averaging the source
// pixels that fall on each target pixel, so the full-size image never exists in memory.
// Interlaced images need every pass before a row is whole: none for them, as for any
// file that is not a readable PNG.
namespace PngRowDownsampler {
std::optional<QImage> decode(QIODevice& device, QSize targetSize);
} // namespace PngRowDownsampler
