#pragma once
#include <QImage>
#include <QString>

namespace FFmpegFirstFrame {
// The first video frame of a movie file, turned as its display matrix says and scaled
// to fit a `maxPixel` square; a null image when the file has no decodable video.
QImage read(const QString& path, int maxPixel);
} // namespace FFmpegFirstFrame
