#pragma once
#include "annotation/AnnotationElement.h"
#include "annotation/AnnotationTool.h"
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

// Turns a pointer drag into the element a tool creates, and the small geometric
// operations of drags. Points are in base-image pixels.
namespace ToolDraft {

// The element of a drag from `start` to `current`, or nothing for select, text,
// watermark and crop. `constrained` (Shift) makes squares and snaps line and arrow
// directions; `fromCenter` (Option) centres boxes on the start. No minimum size.
std::optional<AnnotationElement> element(AnnotationTool tool, const QPointF& start, const QPointF& current,
                                         const AnnotationStyle& style, const QString& stepLabel,
                                         bool constrained, bool fromCenter, const QUuid& id);
QRectF dragRect(const QPointF& start, const QPointF& current, bool constrained, bool fromCenter);
// `point` pulled onto the nearest whole multiple of the step seen from `start`, at
// the same distance, when within the tolerance of it; otherwise unchanged.
QPointF snappedToAngle(const QPointF& start, const QPointF& point, double stepDegrees,
                       double toleranceDegrees);
QRectF rect(const QPointF& a, const QPointF& b);
Geometry translate(const Geometry& geometry, const QSizeF& offset);

} // namespace ToolDraft
