#pragma once
#include "annotation/AnnotationKind.h"
#include <QList>
#include <QPointF>
#include <QRectF>

struct AnnotationElement;

// The turn of an element about the centre of its own box. Geometry stays unrotated
// (the local frame); the angle lives in the style, positive clockwise on screen.
namespace ElementRotation {

bool supportsRotation(const AnnotationKind& kind);
// The stored angle for kinds that turn, else 0.
double degrees(const AnnotationElement& element);
// The pivot: the centre of the text or badge body, or of the geometry's box.
QPointF center(const AnnotationElement& element);
QPointF rotate(const QPointF& point, const QPointF& center, double degrees);
QPointF toWorld(const QPointF& point, const AnnotationElement& element);
QPointF toLocal(const QPointF& point, const AnnotationElement& element);
// (minX, minY), (maxX, minY), (maxX, maxY), (minX, maxY), turned about the element's pivot.
QList<QPointF> worldCorners(const QRectF& rect, const AnnotationElement& element);
QRectF worldBounds(const QRectF& rect, const AnnotationElement& element);

} // namespace ElementRotation
