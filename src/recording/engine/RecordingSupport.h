#pragma once
// The arithmetic every user of a recording target needs.
#include <QRectF>
#include <QSizeF>
#include <QtGlobal>

namespace RecordingGeometry {
// A global rectangle (points, y up) in the space of one display whose global frame is
// screenFrame: origin at the display's top-left corner, y down.
QRectF sourceRect(const QRectF& globalRect, const QRectF& screenFrame);
// The pixel count of a length: rounded half away from zero, at least 2, and even (encoders
// of 4:2:0 pictures take even sizes only). A length that is not a number gives 2; one too
// long for an int gives the largest even int.
int evenPixels(double points, double scale);
// `from` moved by the offset, rounded to whole points, and kept inside `within`; a region
// larger than `within` is pinned to its minimum edge. An offset that is not finite does
// not move along its axis; a bound that is not a number does not hold.
QRectF movedRegion(const QRectF& from, const QSizeF& by, const QRectF& within);
} // namespace RecordingGeometry

namespace RecordingVideo {
// The average bit rate of a recording's video in bits per second: 0.2 bits per pixel and
// frame, at least 3 and at most 60 Mbit/s. Worked out in double, as large sizes and frame
// rates overflow an int.
qint64 bitrate(int width, int height, int fps);
} // namespace RecordingVideo
