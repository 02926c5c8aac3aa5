// Handle-drag reshaping of the HandleLayout namespace.
#include "annotation/AnnotationMath.h"
#include "annotation/ElementRotation.h"
#include "annotation/HandleLayout.h"
#include "annotation/HitTesting.h"
#include "annotation/LeaderSupport.h"
#include "annotation/SegmentCurve.h"
#include "annotation/ToolDraft.h"
#include <cmath>

using namespace AnnotationMath;
using Case = AnnotationKind::Case;

namespace HandleLayout {
namespace {

bool isCorner(RectHandle h) {
    return h == RectHandle::topLeft || h == RectHandle::topRight || h == RectHandle::bottomRight ||
           h == RectHandle::bottomLeft;
}
bool onLeft(RectHandle h) {
    return h == RectHandle::topLeft || h == RectHandle::bottomLeft || h == RectHandle::left;
}
bool onRight(RectHandle h) {
    return h == RectHandle::topRight || h == RectHandle::right || h == RectHandle::bottomRight;
}
bool onTop(RectHandle h) {
    return h == RectHandle::topLeft || h == RectHandle::top || h == RectHandle::topRight;
}
bool onBottom(RectHandle h) {
    return h == RectHandle::bottomRight || h == RectHandle::bottom || h == RectHandle::bottomLeft;
}

// The corner opposite a corner handle.
QPointF oppositeCorner(const QRectF& r, RectHandle h) {
    switch (h) {
    case RectHandle::topLeft:
        return {maxX(r), maxY(r)};
    case RectHandle::topRight:
        return {minX(r), maxY(r)};
    case RectHandle::bottomRight:
        return {minX(r), minY(r)};
    default:
        return {maxX(r), minY(r)};
    }
}

// Soft snap to 30-degree steps within 2 degrees, about an anchor.
QPointF angleSnapped(const QPointF& anchor, const QPointF& p) {
    return ToolDraft::snappedToAngle(anchor, p, 30, 2);
}

// The handle's edges follow the pointer; crossing the opposite edge mirrors the box.
QRectF resizedRect(const QRectF& r, RectHandle h, const QPointF& p) {
    double x0 = minX(r), x1 = maxX(r), y0 = minY(r), y1 = maxY(r);
    if (onLeft(h))
        x0 = p.x();
    if (onRight(h))
        x1 = p.x();
    if (onTop(h))
        y0 = p.y();
    if (onBottom(h))
        y1 = p.y();
    return ToolDraft::rect({x0, y0}, {x1, y1});
}

QRectF squareResizedRect(const QRectF& r, RectHandle h, const QPointF& p) {
    const QPointF anchor = oppositeCorner(r, h);
    const double s = std::max(std::abs(p.x() - anchor.x()), std::abs(p.y() - anchor.y()));
    const double x = p.x() >= anchor.x() ? anchor.x() : anchor.x() - s;
    const double y = p.y() >= anchor.y() ? anchor.y() : anchor.y() - s;
    return QRectF(x, y, s, s);
}

QRectF centreResizedRect(const QRectF& r, RectHandle h, const QPointF& p, bool squareCorners) {
    const QPointF c = mid(r);
    double hw, hh;
    if (h == RectHandle::top || h == RectHandle::bottom) {
        hw = r.width() / 2;
        hh = std::abs(p.y() - c.y());
    } else if (h == RectHandle::left || h == RectHandle::right) {
        hw = std::abs(p.x() - c.x());
        hh = r.height() / 2;
    } else {
        hw = std::abs(p.x() - c.x());
        hh = std::abs(p.y() - c.y());
        if (squareCorners)
            hw = hh = std::max(hw, hh);
    }
    return QRectF(c.x() - hw, c.y() - hh, 2 * hw, 2 * hh);
}

// The geometry resize of a box: centre, square or free.
QRectF boxResized(const QRectF& r, RectHandle h, const QPointF& p, bool constrained, bool fromCenter) {
    if (fromCenter)
        return centreResizedRect(r, h, p, constrained);
    if (constrained && isCorner(h))
        return squareResizedRect(r, h, p);
    return resizedRect(r, h, p);
}

AnnotationElement withGeometry(AnnotationElement element, Geometry geometry) {
    element.geometry = std::move(geometry);
    return element;
}

// Places or removes a leader tip: dropped on its own body, the leader goes.
AnnotationElement movedLeaderTip(AnnotationElement element, const QPointF& p, bool constrained) {
    if (containsPoint(LeaderSupport::bodyRect(element), ElementRotation::toLocal(p, element))) {
        LeaderSupport::removeLeader(element);
        return element;
    }
    element.style.leaderTip = constrained ? angleSnapped(LeaderSupport::center(element), p) : p;
    return element;
}

AnnotationElement watermarkResized(AnnotationElement element, const QRectF& stored, const Handle& handle,
                                   const QPointF& p, bool constrained) {
    const QRectF r = standardized(stored);
    AnnotationStyle& style = element.style;
    const QPointF c(midX(r) + style.watermarkOffset.width(), midY(r) + style.watermarkOffset.height());
    const QPointF d = p - c;
    const double reach = length(d);
    if (handle.is(Handle::Case::watermarkDial)) {
        if (reach > 1) {
            double angle = radiansToDegrees(std::atan2(-d.x(), d.y()));
            if (constrained)
                angle = rounded(angle / 15) * 15;
            style.watermarkAngle = angle;
        }
        const double unit = std::max(0.12 * std::min(r.width(), r.height()), 1.0);
        style.watermarkSpacing = std::min(std::max(reach / unit, 0.3), 4.0);
        return element;
    }
    const QPointF grip = watermarkSizeGrip(element, r);
    style.fontSize = std::max(reach * style.fontSize / std::max(distance(grip, c), 1.0), 8.0);
    return element;
}

AnnotationElement cornerRadiusResized(AnnotationElement element, const QRectF& stored, const QPointF& p) {
    const QRectF r = standardized(stored);
    AnnotationStyle& style = element.style;
    const double half = std::min(r.width(), r.height()) / 2;
    const double g = std::min(std::max(style.cornerRadius, 18.0), half);
    const double delta = std::min(p.x() - (minX(r) + g), p.y() - (minY(r) + g));
    style.cornerRadius = std::max(std::min(std::min(style.cornerRadius, half) + delta, half), 0.0);
    return element;
}

// The projection of p onto the segment a–b, clamped to its ends.
QPointF projected(const QPointF& p, const QPointF& a, const QPointF& b) {
    const QPointF d = b - a;
    const double lengthSquared = d.x() * d.x() + d.y() * d.y();
    if (!(lengthSquared > 0))
        return a;
    const double u = std::clamp(QPointF::dotProduct(p - a, d) / lengthSquared, 0.0, 1.0);
    return a + d * u;
}

std::optional<AnnotationElement> midPointMoved(AnnotationElement element, int i, const QPointF& p) {
    AnnotationStyle& style = element.style;
    if (const Geometry::Segment* s = element.geometry.asSegment()) {
        if (!style.midPoints || i < 0 || i >= style.midPoints->size())
            return std::nullopt;
        QList<QPointF>& mids = *style.midPoints;
        const QPointF prev = i == 0 ? s->from : mids[i - 1];
        const QPointF next = i == mids.size() - 1 ? s->to : mids[i + 1];
        // Close to the line through its neighbours, the point straightens onto it.
        mids[i] = HitTesting::distanceToSegment(p, prev, next) < 4 ? projected(p, prev, next) : p;
        return element;
    }
    if (element.geometry.asPoint()) {
        if (!style.midPoints || i < 0 || i >= style.midPoints->size())
            return std::nullopt;
        (*style.midPoints)[i] = p;
        return element;
    }
    if (const QList<QPointF>* points = element.geometry.asPath()) {
        if (i < 0 || i >= points->size())
            return std::nullopt;
        QList<QPointF> moved = *points;
        moved[i] = p;
        return withGeometry(std::move(element), Geometry::path(moved));
    }
    return std::nullopt;
}

// Scales a text's font so that its frame reaches the pointer, keeping the opposite
// frame corner (or the body's centre) in place.
AnnotationElement textFrameResized(AnnotationElement element, RectHandle h, const QPointF& p,
                                   bool constrained, bool fromCenter) {
    const double fs = element.style.fontSize;
    const QRectF body = LeaderSupport::bodyRect(element);
    const QRectF frame = textFrameBox(body, fs);
    if (frame.width() == 0 || frame.height() == 0)
        return element;

    QPointF anchor;
    double w, hgt, pad;
    if (!fromCenter) {
        switch (h) {
        case RectHandle::topLeft:
            anchor = {maxX(frame), maxY(frame)};
            break;
        case RectHandle::topRight:
            anchor = {minX(frame), maxY(frame)};
            break;
        case RectHandle::bottomLeft:
            anchor = {maxX(frame), minY(frame)};
            break;
        default:
            anchor = {minX(frame), minY(frame)};
            break;
        }
        w = body.width();
        hgt = body.height();
        pad = 40;
    } else {
        anchor = mid(frame);
        w = body.width() / 2;
        hgt = body.height() / 2;
        pad = 20;
    }

    // (w·s + pad)² + (h·s + pad)² = D², solved for s ≥ 0.
    const double reach = distance(p, anchor);
    const double a = w * w + hgt * hgt;
    if (!(a > 0))
        return element;
    const double b = 2 * pad * (w + hgt);
    const double c = 2 * pad * pad - reach * reach;
    const double discriminant = b * b - 4 * a * c;
    if (discriminant < 0)
        return element;
    const double s = std::max((std::sqrt(discriminant) - b) / (2 * a), 0.0);

    double newSize = fs * s;
    if (constrained)
        newSize = rounded(newSize);
    newSize = std::max(newSize, 8.0);

    AnnotationElement resized = element;
    resized.style.fontSize = newSize;
    const QRectF nb = LeaderSupport::bodyRect(resized);
    QPointF origin;
    if (!fromCenter) {
        const double fx = (anchor.x() - minX(frame)) / frame.width();
        const double fy = (anchor.y() - minY(frame)) / frame.height();
        origin = QPointF(anchor.x() - (nb.width() + 40) * fx + 20,
                         anchor.y() - (nb.height() + 40) * fy + 20 + rounded(textFrameLiftRatio * newSize));
    } else {
        origin = QPointF(midX(body) - nb.width() / 2, midY(body) - nb.height() / 2);
    }
    resized.geometry = Geometry::point(origin);
    return resized;
}

// Scales the font (a badge's radius) by the pointer's distance from the point.
AnnotationElement scaledAboutPoint(AnnotationElement element, const QPointF& g, const QPointF& p) {
    const QRectF body = LeaderSupport::bodyRect(element);
    const double gripReach = std::max(distance(QPointF(maxX(body), maxY(body)), g), 1.0);
    element.style.fontSize = std::max(distance(p, g) * element.style.fontSize / gripReach, 8.0);
    return element;
}

AnnotationElement pathResized(AnnotationElement element, const QList<QPointF>& points, RectHandle h,
                              const QPointF& p, bool constrained, bool fromCenter) {
    const QRectF b = element.geometry.boundingBox();
    if (b.width() == 0 || b.height() == 0)
        return element;
    QRectF n;
    if (fromCenter)
        n = centreResizedRect(b, h, p, constrained && isCorner(h));
    else if (constrained && isCorner(h))
        n = squareResizedRect(b, h, p);
    else
        n = resizedRect(b, h, p);
    QList<QPointF> mapped;
    mapped.reserve(points.size());
    for (const QPointF& q : points)
        mapped.append(QPointF(n.x() + (q.x() - b.x()) / b.width() * n.width(),
                              n.y() + (q.y() - b.y()) / b.height() * n.height()));
    return withGeometry(std::move(element), Geometry::path(mapped));
}

} // namespace

RectHandle effectiveHandle(RectHandle h, const QRectF& original, const QPointF& p) {
    const QRectF r = standardized(original);
    int sx = 0, sy = 0;
    if (onLeft(h))
        sx = p.x() > maxX(r) ? 1 : -1;
    else if (onRight(h))
        sx = p.x() < minX(r) ? -1 : 1;
    if (onTop(h))
        sy = p.y() > maxY(r) ? 1 : -1;
    else if (onBottom(h))
        sy = p.y() < minY(r) ? -1 : 1;
    static constexpr RectHandle composed[3][3] = {
        // sy = -1, 0, +1 for sx = -1
        {RectHandle::topLeft, RectHandle::left, RectHandle::bottomLeft},
        {RectHandle::top, RectHandle::top, RectHandle::bottom},
        {RectHandle::topRight, RectHandle::right, RectHandle::bottomRight}};
    if (sx == 0 && sy == 0)
        return h;
    return composed[sx + 1][sy + 1];
}

QRectF aspectResizedRect(const QRectF& rect, RectHandle h, const QPointF& p, bool fromCenter) {
    const QRectF r = standardized(rect);
    const double w = r.width(), hgt = r.height();
    if (!(w > 0) || !(hgt > 0))
        return resizedRect(r, h, p);
    const double k = w / hgt;
    if (fromCenter) {
        const QPointF c = mid(r);
        const double dx = std::abs(p.x() - c.x()), dy = std::abs(p.y() - c.y());
        double nw, nh;
        if (h == RectHandle::top || h == RectHandle::bottom) {
            nh = 2 * dy;
            nw = k * nh;
        } else if (h == RectHandle::left || h == RectHandle::right) {
            nw = 2 * dx;
            nh = nw / k;
        } else if (k * 2 * dy <= 2 * dx) {
            nw = 2 * dx;
            nh = nw / k;
        } else {
            nh = 2 * dy;
            nw = k * nh;
        }
        return QRectF(c.x() - nw / 2, c.y() - nh / 2, nw, nh);
    }
    switch (h) {
    case RectHandle::top: {
        const double nh = std::abs(p.y() - maxY(r));
        return QRectF(midX(r) - k * nh / 2, maxY(r) - nh, k * nh, nh);
    }
    case RectHandle::bottom: {
        const double nh = std::abs(p.y() - minY(r));
        return QRectF(midX(r) - k * nh / 2, minY(r), k * nh, nh);
    }
    case RectHandle::left: {
        const double nw = std::abs(p.x() - maxX(r));
        return QRectF(maxX(r) - nw, midY(r) - nw / (2 * k), nw, nw / k);
    }
    case RectHandle::right: {
        const double nw = std::abs(p.x() - minX(r));
        return QRectF(minX(r), midY(r) - nw / (2 * k), nw, nw / k);
    }
    default: {
        const QPointF anchor = oppositeCorner(r, h);
        const double dx = std::abs(p.x() - anchor.x()), dy = std::abs(p.y() - anchor.y());
        double nw, nh;
        if (k * dy <= dx) {
            nw = dx;
            nh = dx / k;
        } else {
            nw = k * dy;
            nh = dy;
        }
        const double x = anchor.x() <= p.x() ? anchor.x() : anchor.x() - nw;
        const double y = anchor.y() <= p.y() ? anchor.y() : anchor.y() - nh;
        return QRectF(x, y, nw, nh);
    }
    }
}

Geometry resize(const Geometry& geometry, const Handle& handle, const QPointF& p, bool constrained,
                bool fromCenter) {
    if (const Geometry::Segment* s = geometry.asSegment()) {
        if (handle.is(Handle::Case::segmentStart))
            return Geometry::segment(constrained ? angleSnapped(s->to, p) : p, s->to);
        if (handle.is(Handle::Case::segmentEnd))
            return Geometry::segment(s->from, constrained ? angleSnapped(s->from, p) : p);
        return geometry;
    }
    if (const QRectF* r = geometry.asRect(); r && handle.is(Handle::Case::rect))
        return Geometry::rect(boxResized(standardized(*r), handle.rectHandle(), p, constrained, fromCenter));
    return geometry;
}

AnnotationElement resize(const AnnotationElement& element, const Handle& handle, const QPointF& p,
                         bool constrained, bool fromCenter) {
    const bool constrain = effectiveConstraint(element.kind, constrained);
    const AnnotationKind& kind = element.kind;
    const Geometry& geometry = element.geometry;
    const bool leaderKind = LeaderSupport::supportsLeader(kind);
    const bool isPoint = geometry.asPoint() != nullptr;

    // 1. Pictures keep their aspect unless the constrain flag is given.
    if (kind.is(Case::image) && geometry.asRect() && handle.is(Handle::Case::rect)) {
        const QRectF r = standardized(*geometry.asRect());
        const RectHandle h = handle.rectHandle();
        QRectF n;
        if (constrain)
            n = aspectResizedRect(r, h, p, fromCenter);
        else if (fromCenter)
            n = centreResizedRect(r, h, p, false);
        else
            n = resizedRect(r, h, p);
        return withGeometry(element, Geometry::rect(n));
    }
    // 2. Pulling out (or dropping back) a leader.
    if (handle.is(Handle::Case::leaderSpawn) && leaderKind && isPoint)
        return movedLeaderTip(element, p, constrain);
    // 3. The grips of an existing leader.
    if (leaderKind && isPoint && element.style.leaderTip) {
        if (handle.is(Handle::Case::segmentEnd))
            return movedLeaderTip(element, p, constrain);
        if (handle.is(Handle::Case::curveMid)) {
            AnnotationElement bent = element;
            const QPointF start =
                LeaderSupport::leaderStart(element).value_or(LeaderSupport::center(element));
            bent.style.curvature = SegmentCurve::curvature(start, *element.style.leaderTip, p);
            return bent;
        }
    }
    // 4. The watermark's dial and size grip.
    if (kind.is(Case::watermark) && geometry.asRect())
        return watermarkResized(element, *geometry.asRect(), handle, p, constrain);
    // 5. Corner radius.
    if (handle.is(Handle::Case::cornerRadius))
        return geometry.asRect() ? cornerRadiusResized(element, *geometry.asRect(), p) : element;
    // 6. Bending a segment.
    if (handle.is(Handle::Case::curveMid)) {
        const Geometry::Segment* s = geometry.asSegment();
        if (!s)
            return element;
        AnnotationElement bent = element;
        bent.style.curvature = SegmentCurve::curvature(s->from, s->to, p);
        return bent;
    }
    // 7. Mid points of segments and leaders, points of paths.
    if (handle.is(Handle::Case::midPoint))
        if (std::optional<AnnotationElement> moved = midPointMoved(element, handle.index(), p))
            return *moved;
    // 8. By geometry.
    switch (geometry.kind()) {
    case Geometry::Case::segment:
    case Geometry::Case::rect:
        return withGeometry(element, resize(geometry, handle, p, constrain, fromCenter));
    case Geometry::Case::point:
        if (kind.is(Case::text) && handle.is(Handle::Case::rect))
            return textFrameResized(element, handle.rectHandle(), p, constrain, fromCenter);
        return scaledAboutPoint(element, *geometry.asPoint(), p);
    case Geometry::Case::path:
        if (!handle.is(Handle::Case::rect))
            return element;
        return pathResized(element, *geometry.asPath(), handle.rectHandle(), p, constrain, fromCenter);
    }
    return element;
}

AnnotationElement resizeRotated(const AnnotationElement& element, const Handle& handle, const QPointF& point,
                                bool constrained, bool fromCenter) {
    const double theta = ElementRotation::degrees(element);
    const bool turnsWithBody = handle.is(Handle::Case::rect) || handle.is(Handle::Case::cornerRadius) ||
                               (handle.is(Handle::Case::midPoint) && !element.geometry.asPoint());
    if (theta == 0 || !turnsWithBody)
        return resize(element, handle, point, constrained, fromCenter);

    const QPointF c0 = ElementRotation::center(element);
    const QPointF q = ElementRotation::rotate(point, c0, -theta);
    AnnotationElement resized = resize(element, handle, q, constrained, fromCenter);
    const QPointF c1 = ElementRotation::center(resized);
    const QPointF delta = c0 - c1;
    if (delta.x() == 0 && delta.y() == 0)
        return resized;
    // The pivot moved with the new box: shift so the undragged parts stay put on screen.
    const double a = degreesToRadians(theta);
    const QPointF turned(delta.x() * std::cos(a) - delta.y() * std::sin(a),
                         delta.x() * std::sin(a) + delta.y() * std::cos(a));
    resized.geometry = resized.geometry.translated(delta - turned);
    return resized;
}

} // namespace HandleLayout
