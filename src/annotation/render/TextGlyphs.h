#pragma once
#include <QPainterPath>
#include <QPointF>
#include <QString>

// Outlines of annotation text in "Helvetica" (or its bold face) at any fractional
// pixel size, independent of the device's resolution.
namespace TextGlyphs {

// The glyphs of one line with its baseline starting at `baselineOrigin`.
QPainterPath linePath(const QString& line, double fontSize, bool bold, const QPointF& baselineOrigin);

} // namespace TextGlyphs
