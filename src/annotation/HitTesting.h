#pragma once
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QUuid>
#include <optional>

struct AnnotationElement;

// Which element lies under the pointer, judged as each element is drawn. Points are
// document coordinates; the tolerance is the caller's slack in document units.
namespace HitTesting {

// The front-most element hit (elements run back to front).
std::optional<QUuid> topmost(const QList<AnnotationElement>& elements, const QPointF& point,
                             double tolerance);
bool hitTest(const AnnotationElement& element, const QPointF& point, double tolerance);
// On the leader of a text or step badge and not on its body.
bool isOverLeader(const AnnotationElement& element, const QPointF& point, double tolerance);

double distanceToSegment(const QPointF& point, const QPointF& a, const QPointF& b);
double distanceToRectBorder(const QPointF& point, const QRectF& rect);
double distanceToEllipseBorder(const QPointF& point, const QRectF& rect);

} // namespace HitTesting
