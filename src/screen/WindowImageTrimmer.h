#pragma once
#include <QHash>
#include <QImage>
#include <QRect>
#include <optional>

// A window image without its transparent margins.
struct TrimmedWindowImage {
    QImage image;
    // Where the crop lies in the input image, in pixels, top-left origin.
    QRect box;

    bool operator==(const TrimmedWindowImage&) const = default;
};

// Cuts window images down to their opaque content. Reads only bands along the edges
// (at most three strips of 64 rows or columns per edge), so the work grows with the
// image's width and height, not its area. Pure; any thread.
namespace WindowImageTrimmer {
// Alpha above this (of 255) counts as opaque.
inline constexpr int opaqueAlphaAbove = 26;
inline constexpr int stripSize = 64;
inline constexpr int bandLimit = 160;

// None when nothing would be cut (or the image has no alpha).
std::optional<TrimmedWindowImage> trimmedToOpaqueContent(const QImage& image);
// The trims of the images that were cut down, by window number.
QHash<quint32, TrimmedWindowImage> trims(const QHash<quint32, QImage>& images);
} // namespace WindowImageTrimmer
