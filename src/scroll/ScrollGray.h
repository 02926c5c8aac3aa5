#pragma once
#include <cstdint>
#include <optional>
#include <vector>

class QImage;

// Grey conversion of 32-bit frames, shared by patches and full-resolution grey frames.
namespace ScrollGray {
// Grey bytes (77 R + 150 G + 29 B) / 256 (integer quotient, alpha ignored) of the left
// sourceWidth columns of a 32-bit image, squeezed to width columns by box means.
// Nothing for images that are not 8 bits per channel in 32-bit pixels.
std::optional<std::vector<std::uint8_t>> convert(const QImage& image, int sourceWidth, int width);
// The same levels as floats, in one pass, into `levels` (whose memory is reused when it
// already has the size); false, and `levels` untouched, where convert gives nothing.
bool convertToLevels(const QImage& image, int sourceWidth, int width, std::vector<float>& levels);
} // namespace ScrollGray
