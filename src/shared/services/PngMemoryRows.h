#pragma once
#include <QByteArray>
#include <cstdint>
#include <functional>
#include <optional>

// The rows of a PNG held in memory, for the layouts captures are written in: 8-bit RGB or
// RGBA, not interlaced, no transparent colour key. Inflating the image data is the one step
// that cannot be split, so a second thread does only that while the calling thread checks
// the chunk CRCs and the zlib checksum, unfilters and hands over the rows: the time is the
// inflating alone. A few hundred kilobytes of rows are held whatever the image's size.
namespace PngMemoryRows {
struct Layout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int channels = 0; // 3 (RGB) or 4 (RGBA)
    bool operator==(const Layout&) const = default;
};

// The layout, when the data is a PNG read here; none for any other data, which the general
// decoder then takes.
std::optional<Layout> layout(const QByteArray& png);

// Calls `row` with each unfiltered row (width × channels bytes), top to bottom, on the
// calling thread. False, possibly after some rows, when the data is damaged or truncated,
// and at once when it is not a layout read here.
bool read(const QByteArray& png, const std::function<void(const std::uint8_t* row)>& row);
} // namespace PngMemoryRows
