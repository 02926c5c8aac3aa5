#pragma once
#include <QByteArray>
#include <QImage>

// The project's PNG writer: rows are filtered and deflated in independent bands on
// all cores, then joined into one standard zlib stream (each band ends on a byte
// boundary and carries the previous band's tail as its dictionary, so the file
// stays as small as a single-stream one).
namespace PngEncoder {

// zlib level of every band: the default level keeps files no larger than a single-threaded
// writer's, and the bands on all cores keep it fast.
inline constexpr int compressionLevel = 6;

// 8-bit RGB when every pixel is opaque, else 8-bit RGBA (not premultiplied).
// Empty on failure or for an image without pixels.
QByteArray encode(const QImage& image);

} // namespace PngEncoder
