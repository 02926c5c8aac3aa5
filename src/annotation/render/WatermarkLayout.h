#pragma once
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

// Where the copies of a watermark's text go: a rotated, staggered grid anchored at
// the canvas centre plus an offset, wide enough to cover the canvas at any angle.
namespace WatermarkLayout {

// A grid denser than this (a near-zero font size from stored data) is not laid out:
// its centres alone would take gigabytes.
inline constexpr qint64 maximumTileCount = 4'000'000;

QPointF anchor(const QSizeF& canvas, const QSizeF& offset);
// The size of one tile: the text as text elements measure it, a space when empty.
QSizeF tileSize(const QString& text, double fontSize);
QList<QPointF> tileCenters(const QString& text, double fontSize, double angleDegrees, double spacing,
                           const QSizeF& offset, const QSizeF& canvas);
QList<QPointF> centerTileCorners(const QString& text, double fontSize, double angleDegrees,
                                 const QSizeF& offset, const QSizeF& canvas);
bool centerTileHitTest(const QString& text, double fontSize, double angleDegrees, const QSizeF& offset,
                       const QSizeF& canvas, const QPointF& point, double tolerance);

} // namespace WatermarkLayout
