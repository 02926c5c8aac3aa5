#pragma once
#include "annotation/AnnotationElement.h"
#include "annotation/Handle.h"
#include <QList>
#include <QPointF>
#include <QRectF>

// The editing grips of elements, where they sit (document coordinates in the
// element's unrotated frame), and how dragging one reshapes the element.
namespace HandleLayout {

inline constexpr double textFramePadding = 20;
inline constexpr double textFrameLiftRatio = 0.1;

QList<HandlePlacement> handles(const AnnotationElement& element);
// One `midPoint(i)` per point of a path geometry; empty for other geometries.
QList<HandlePlacement> pathPointHandles(const AnnotationElement& element);
// The frame drawn round a text body: grown by 20, lifted by round(0.1 × fontSize).
QRectF textFrameBox(const QRectF& body, double fontSize);
QPointF watermarkDialPosition(const AnnotationElement& element, const QRectF& rect);
// The lower right corner of the watermark's central tile, turned with it.
QPointF watermarkSizeGrip(const AnnotationElement& element, const QRectF& rect);

// The entry point for drags: `element` as the drag began, `point` the pointer in
// document coordinates. The starting element is never changed.
AnnotationElement resizeRotated(const AnnotationElement& element, const Handle& handle, const QPointF& point,
                                bool constrained, bool fromCenter);
// The same with `point` already in the element's local frame.
AnnotationElement resize(const AnnotationElement& element, const Handle& handle, const QPointF& point,
                         bool constrained, bool fromCenter);
// Reshaping of segments and rects alone; the flags are used as passed.
Geometry resize(const Geometry& geometry, const Handle& handle, const QPointF& point, bool constrained,
                bool fromCenter);
// Pictures keep their aspect unless the constrain flag is given; everything else is
// free unless it is.
bool effectiveConstraint(const AnnotationKind& kind, bool requested);
// Which box handle a drag now acts as, once the pointer has crossed the opposite edge.
RectHandle effectiveHandle(RectHandle handle, const QRectF& original, const QPointF& point);
QRectF aspectResizedRect(const QRectF& rect, RectHandle handle, const QPointF& point, bool fromCenter);

AnnotationElement insertingMidPoint(const AnnotationElement& element, const QPointF& point);
AnnotationElement removingMidPoint(const AnnotationElement& element, int index);

} // namespace HandleLayout
