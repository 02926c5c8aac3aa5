#include "annotation/HitTesting.h"
#include "annotation/AnnotationElement.h"
#include "annotation/AnnotationMath.h"
#include "annotation/ElementBounds.h"
#include "annotation/ElementRotation.h"
#include "annotation/LeaderSupport.h"
#include "annotation/SegmentCurve.h"
#include <cmath>

using namespace AnnotationMath;
using Case = AnnotationKind::Case;

namespace HitTesting {
namespace {

// Squared lengths: hovering tests every segment of long strokes on each pointer move.
double squaredDistanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b) {
    const QPointF d = b - a;
    const double lengthSquared = d.x() * d.x() + d.y() * d.y();
    const double u =
        lengthSquared > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / lengthSquared, 0.0, 1.0) : 0.0;
    const QPointF e = p - (a + d * u);
    return e.x() * e.x() + e.y() * e.y();
}

bool polylineHit(const QList<QPointF>& points, const QPointF& p, double tolerance) {
    if (!(tolerance >= 0))
        return false;
    const double reach = tolerance * tolerance;
    for (qsizetype i = 0; i + 1 < points.size(); ++i)
        if (squaredDistanceToSegment(p, points[i], points[i + 1]) <= reach)
            return true;
    return false;
}

// The leader's centre line against the pointer itself: the leader is never turned.
bool leaderHit(const AnnotationElement& element, const QPointF& p, double tolerance, double floor) {
    const AnnotationStyle& style = element.style;
    const QPointF start = LeaderSupport::leaderStart(element).value_or(LeaderSupport::center(element));
    const double width = style.leaderWidth.value_or(8);
    const double tol = std::max(tolerance + width / 2, floor);
    return polylineHit(SegmentCurve::spine(start, *style.leaderTip, style, 8), p, tol);
}

bool watermarkHit(const AnnotationElement& element, const QRectF& r, const QPointF& q, double tol) {
    const QString* text = element.kind.textPayload();
    if (!text || text->isEmpty() || !(r.width() > 0) || !(r.height() > 0))
        return false;
    const AnnotationStyle& style = element.style;
    const QSizeF tile = ElementBounds::textSize(*text, style.fontSize);
    const double a = degreesToRadians(style.watermarkAngle);
    const QPointF c(r.width() / 2 + style.watermarkOffset.width(),
                    r.height() / 2 + style.watermarkOffset.height());
    const QPointF d = q - c;
    return std::abs(d.x() * std::cos(a) + d.y() * std::sin(a)) <= tol + tile.width() / 2 &&
           std::abs(d.y() * std::cos(a) - d.x() * std::sin(a)) <= tol + tile.height() / 2;
}

bool rectHit(const AnnotationElement& element, const QRectF& stored, const QPointF& q, double t, double tol) {
    const QRectF r = standardized(stored);
    const AnnotationStyle& style = element.style;
    switch (element.kind.kind()) {
    case Case::image:
    case Case::translatedText:
    case Case::mosaic:
    case Case::blur:
    case Case::magnifier:
        return containsPoint(grownBy(r, t), q);
    case Case::watermark:
        return watermarkHit(element, r, q, tol);
    case Case::ellipse: {
        const double a = r.width() / 2, b = r.height() / 2;
        if (style.fillColor && a > 0 && b > 0) {
            const double x = (q.x() - midX(r)) / a, y = (q.y() - midY(r)) / b;
            if (x * x + y * y <= 1)
                return true;
        }
        return distanceToEllipseBorder(q, r) <= tol;
    }
    case Case::spotlight:
        return distanceToRectBorder(q, r) <= tol;
    default:
        if (style.fillColor && containsPoint(r, q))
            return true;
        return distanceToRectBorder(q, r) <= tol;
    }
}

QRectF pointsBox(const QList<QPointF>& points) {
    double x0 = points[0].x(), x1 = x0, y0 = points[0].y(), y1 = y0;
    for (const QPointF& point : points) {
        x0 = std::min(x0, point.x());
        x1 = std::max(x1, point.x());
        y0 = std::min(y0, point.y());
        y1 = std::max(y1, point.y());
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

double longestStep(const QList<QPointF>& points) {
    double longestSquared = 0;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF d = points[i] - points[i - 1];
        longestSquared = std::max(longestSquared, d.x() * d.x() + d.y() * d.y());
    }
    return std::sqrt(longestSquared);
}

} // namespace

double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b) {
    const QPointF d = b - a;
    const double lengthSquared = d.x() * d.x() + d.y() * d.y();
    if (!(lengthSquared > 0))
        return distance(p, a);
    const double u = std::clamp(QPointF::dotProduct(p - a, d) / lengthSquared, 0.0, 1.0);
    return distance(p, a + d * u);
}

double distanceToRectBorder(const QPointF& p, const QRectF& rect) {
    const QRectF r = standardized(rect);
    const double x0 = r.x(), y0 = r.y(), x1 = r.x() + r.width(), y1 = r.y() + r.height();
    if (!containsPoint(r, p))
        return std::hypot(std::max({x0 - p.x(), p.x() - x1, 0.0}), std::max({y0 - p.y(), p.y() - y1, 0.0}));
    return std::min({p.x() - x0, x1 - p.x(), p.y() - y0, y1 - p.y()});
}

double distanceToEllipseBorder(const QPointF& p, const QRectF& rect) {
    const QRectF r = standardized(rect);
    const double a = r.width() / 2, b = r.height() / 2;
    if (!(a > 0.5 && b > 0.5))
        return distanceToRectBorder(p, r);
    const QPointF d = p - mid(r);
    const double k = std::hypot(d.x() / a, d.y() / b);
    if (k <= 0.0001)
        return std::min(a, b);
    return std::abs(1 - 1 / k) * length(d);
}

bool hitTest(const AnnotationElement& element, const QPointF& p, double t) {
    if (const TranslatedBlock* block = element.kind.blockPayload(); block && block->isHidden)
        return false;
    const QPointF q = ElementRotation::toLocal(p, element);
    const AnnotationStyle& style = element.style;
    const double tol = std::max(t + style.lineWidth / 2, 5.0);

    switch (element.geometry.kind()) {
    case Geometry::Case::segment: {
        const Geometry::Segment& s = *element.geometry.asSegment();
        return polylineHit(SegmentCurve::spine(s.from, s.to, style, 16), q, tol);
    }
    case Geometry::Case::rect:
        return rectHit(element, *element.geometry.asRect(), q, t, tol);
    case Geometry::Case::path: {
        const QList<QPointF>& points = *element.geometry.asPath();
        if (points.isEmpty())
            return false;
        if (points.size() == 1)
            return distance(points[0], q) <= tol;
        if (element.kind.is(Case::freehand)) {
            // The smoothed curve strays from the points' polyline by at most the longest
            // step between two points, so most strokes are ruled out without sampling them.
            const double stray = longestStep(points);
            if (!containsPoint(grownBy(pointsBox(points), stray + tol), q) ||
                !polylineHit(points, q, stray + tol))
                return false;
            return polylineHit(SegmentCurve::splineSamples(points, 8), q, tol);
        }
        return polylineHit(points, q, tol);
    }
    case Geometry::Case::point:
        if (!LeaderSupport::supportsLeader(element.kind))
            return containsPoint(grownBy(ElementBounds::visualBox(element), t), q);
        if (containsPoint(grownBy(LeaderSupport::bodyRect(element), t), q))
            return true;
        return style.leaderTip && leaderHit(element, p, t, 5);
    }
    return false;
}

bool isOverLeader(const AnnotationElement& element, const QPointF& p, double t) {
    if (!LeaderSupport::supportsLeader(element.kind) || !element.style.leaderTip ||
        !element.geometry.asPoint())
        return false;
    if (containsPoint(grownBy(LeaderSupport::bodyRect(element), t), ElementRotation::toLocal(p, element)))
        return false;
    return leaderHit(element, p, t, 6);
}

std::optional<QUuid> topmost(const QList<AnnotationElement>& elements, const QPointF& point,
                             double tolerance) {
    for (qsizetype i = elements.size() - 1; i >= 0; --i)
        if (hitTest(elements[i], point, tolerance))
            return elements[i].id;
    return std::nullopt;
}

} // namespace HitTesting
