#pragma once
#include "annotation/AnnotationKind.h"
#include <QPointF>
#include <QRectF>
#include <optional>

struct AnnotationElement;

// The callout line of texts and step badges: the body it leaves and where it leaves it.
namespace LeaderSupport {

bool supportsLeader(const AnnotationKind& kind);
std::optional<QPointF> tip(const AnnotationElement& element);
// The text box or badge disc's box for a point geometry; the zero rectangle for a
// text or badge with another geometry; the geometry's box for other kinds.
QRectF bodyRect(const AnnotationElement& element);
QPointF center(const AnnotationElement& element);
// The first leader sample outside the body's zone, in document coordinates; nothing
// without a tip or when the whole leader stays inside.
std::optional<QPointF> leaderStart(const AnnotationElement& element);
// Takes the leader off: no tip, no width of its own, no bend.
void removeLeader(AnnotationElement& element);

} // namespace LeaderSupport
