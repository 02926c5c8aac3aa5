#pragma once
#include <QRectF>
#include <QSizeF>
#include <QString>

struct AnnotationElement;

// Extents of elements in their unrotated frame.
namespace ElementBounds {

// Text as the drawing lays it out: one font, lines broken only at line feeds, no
// wrapping, a quarter line height between lines, no padding.
QSizeF textSize(const QString& text, double fontSize);
// The area the element covers, including text padding and the leader of a text or
// step badge.
QRectF visualBox(const AnnotationElement& element);

} // namespace ElementBounds
