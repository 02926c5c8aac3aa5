#pragma once
// Which part of the camera frame the bubble shows: the crop for a shape, zoom and pan, how
// far the crop can be panned, the pixel size to render, and the pan after a drag inside the
// bubble. The source is the camera frame in pixels, measured like the screen from the
// bottom-left corner with y up: a renderer that reads image rows top-down flips the crop's
// y (top row = source height - maxY). Aspects are height over width.
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace RecordingCameraFraming {
// The largest rectangle of the aspect inside the source, divided by the zoom (1 to 2.5),
// moved from the centre by the pan (-1 to 1) times half the free space; never leaves the
// frame. Zero for an empty source or aspect.
QRectF cropRect(const QSizeF& source, double targetAspect, double zoom, const QPointF& pan);
// How far the crop's centre moves at pan 1 on each axis, in source pixels.
QSizeF freedom(const QSizeF& source, double targetAspect, double zoom);
// The rendered picture's pixel size: the content (or the fallback side and aspect when the
// content is empty) at the scale (at least 1), each side at least 2.
QSizeF targetPixelSize(const QSizeF& content, double fallbackSide, double aspect, double scale);
// The pan after the pointer moved by `delta` points in a bubble of that size: the crop moves
// against the pointer (with it horizontally when mirrored).
QPointF pannedBy(const QSizeF& delta, const QPointF& pan, const QSizeF& source, double targetAspect,
                 double zoom, const QSizeF& bubble, bool mirrored);
} // namespace RecordingCameraFraming
