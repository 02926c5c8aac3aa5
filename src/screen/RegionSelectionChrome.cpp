#include "screen/RegionSelectionChrome.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace RegionSelectionChrome {

QColor accentColor() {
    return QGuiApplication::palette().color(QPalette::Highlight);
}

double borderRadius(const QRectF& rect, double cornerRadius) {
    return std::min(cornerRadius, std::min(rect.width(), rect.height()) / 2);
}

void strokeBorder(QPainter& painter, const QRectF& rect, double cornerRadius) {
    const double r = borderRadius(rect, cornerRadius);
    QPainterPath path;
    if (r > 0)
        path.addRoundedRect(rect, r, r);
    else
        path.addRect(rect);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(path, QPen(accentColor(), borderWidth));
    painter.restore();
}

QPainterPath handleShape(const QRectF& r, RectHandle handle) {
    const double L = cornerLeg, B = edgeBar / 2;
    const double minX = r.left(), maxX = r.right(), minY = r.top(), maxY = r.bottom();
    const double midX = r.center().x(), midY = r.center().y();
    QPainterPath path;
    auto poly = [&](std::initializer_list<QPointF> points) {
        auto it = points.begin();
        path.moveTo(*it);
        for (++it; it != points.end(); ++it)
            path.lineTo(*it);
    };
    switch (handle) {
    case RectHandle::topLeft:
        poly({{minX, minY + L}, {minX, minY}, {minX + L, minY}});
        break;
    case RectHandle::topRight:
        poly({{maxX - L, minY}, {maxX, minY}, {maxX, minY + L}});
        break;
    case RectHandle::bottomRight:
        poly({{maxX - L, maxY}, {maxX, maxY}, {maxX, maxY - L}});
        break;
    case RectHandle::bottomLeft:
        poly({{minX, maxY - L}, {minX, maxY}, {minX + L, maxY}});
        break;
    case RectHandle::top:
        poly({{midX - B, minY}, {midX + B, minY}});
        break;
    case RectHandle::bottom:
        poly({{midX - B, maxY}, {midX + B, maxY}});
        break;
    case RectHandle::right:
        poly({{maxX, midY - B}, {maxX, midY + B}});
        break;
    case RectHandle::left:
        poly({{minX, midY - B}, {minX, midY + B}});
        break;
    }
    return path;
}

QList<HandleStroke> handleStrokes(const QRectF& rect, std::optional<RectHandle> highlight) {
    QPainterPath all;
    for (RectHandle handle : allCases<RectHandle>())
        if (handle != highlight)
            all.addPath(handleShape(rect, handle));
    QList<HandleStroke> strokes = {{all, false, 5.5}, {all, true, 3.5}};
    if (highlight) {
        const QPainterPath one = handleShape(rect, *highlight);
        strokes.append({one, false, 7});
        strokes.append({one, true, 5});
    }
    return strokes;
}

void drawHandles(QPainter& painter, const QRectF& rect, std::optional<RectHandle> highlight) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const HandleStroke& stroke : handleStrokes(rect, highlight))
        painter.strokePath(stroke.path, QPen(stroke.accent ? accentColor() : QColor(Qt::white), stroke.width,
                                             Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    painter.restore();
}

QList<std::pair<RectHandle, QPointF>> handleEntries(const QRectF& r) {
    const double minX = r.left(), maxX = r.right(), minY = r.top(), maxY = r.bottom();
    const double midX = r.center().x(), midY = r.center().y();
    return {{RectHandle::topLeft, {minX, minY}},     {RectHandle::top, {midX, minY}},
            {RectHandle::topRight, {maxX, minY}},    {RectHandle::right, {maxX, midY}},
            {RectHandle::bottomRight, {maxX, maxY}}, {RectHandle::bottom, {midX, maxY}},
            {RectHandle::bottomLeft, {minX, maxY}},  {RectHandle::left, {minX, midY}}};
}

double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b) {
    const QPointF d = b - a;
    const double lengthSquared = QPointF::dotProduct(d, d);
    QPointF nearest = a;
    if (lengthSquared > 0) {
        const double t = std::clamp(QPointF::dotProduct(p - a, d) / lengthSquared, 0.0, 1.0);
        nearest = a + t * d;
    }
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

std::optional<RectHandle> handleHit(const QRectF& r, const QPointF& p, double tolerance, double leg,
                                    std::optional<double> innerTolerance) {
    const double minX = r.left(), maxX = r.right(), minY = r.top(), maxY = r.bottom();
    const bool inside = p.x() >= minX && p.x() <= maxX && p.y() >= minY && p.y() <= maxY;
    const double limit = inside && innerTolerance ? *innerTolerance : tolerance;
    struct Segment {
        RectHandle handle;
        QPointF a, b;
    };
    const Segment segments[] = {
        {RectHandle::topLeft, {minX, minY}, {minX + leg, minY}},
        {RectHandle::topLeft, {minX, minY}, {minX, minY + leg}},
        {RectHandle::topRight, {maxX, minY}, {maxX - leg, minY}},
        {RectHandle::topRight, {maxX, minY}, {maxX, minY + leg}},
        {RectHandle::bottomLeft, {minX, maxY}, {minX + leg, maxY}},
        {RectHandle::bottomLeft, {minX, maxY}, {minX, maxY - leg}},
        {RectHandle::bottomRight, {maxX, maxY}, {maxX - leg, maxY}},
        {RectHandle::bottomRight, {maxX, maxY}, {maxX, maxY - leg}},
        {RectHandle::top, {minX + leg, minY}, {maxX - leg, minY}},
        {RectHandle::bottom, {minX + leg, maxY}, {maxX - leg, maxY}},
        {RectHandle::left, {minX, minY + leg}, {minX, maxY - leg}},
        {RectHandle::right, {maxX, minY + leg}, {maxX, maxY - leg}},
    };
    for (const Segment& s : segments)
        if (distanceToSegment(p, s.a, s.b) <= limit)
            return s.handle;
    return std::nullopt;
}

RectHandle cursorHandle(RectHandle handle) {
    switch (handle) {
    case RectHandle::topLeft:
        return RectHandle::bottomLeft;
    case RectHandle::top:
        return RectHandle::bottom;
    case RectHandle::topRight:
        return RectHandle::bottomRight;
    case RectHandle::right:
        return RectHandle::right;
    case RectHandle::bottomRight:
        return RectHandle::topRight;
    case RectHandle::bottom:
        return RectHandle::top;
    case RectHandle::bottomLeft:
        return RectHandle::topLeft;
    case RectHandle::left:
        return RectHandle::left;
    }
    return handle;
}

QRectF resized(const QRectF& r, RectHandle handle, const QPointF& pointer, double m, const QRectF& bounds) {
    const double x = std::min(std::max(pointer.x(), bounds.left()), bounds.right());
    const double y = std::min(std::max(pointer.y(), bounds.top()), bounds.bottom());
    const bool movesMinX =
        handle == RectHandle::topLeft || handle == RectHandle::bottomLeft || handle == RectHandle::left;
    const bool movesMinY =
        handle == RectHandle::topLeft || handle == RectHandle::top || handle == RectHandle::topRight;
    const bool movesMaxX =
        handle == RectHandle::topRight || handle == RectHandle::right || handle == RectHandle::bottomRight;
    const bool movesMaxY =
        handle == RectHandle::bottomRight || handle == RectHandle::bottom || handle == RectHandle::bottomLeft;
    const double newMinX = movesMinX ? std::min(x, r.right() - m) : r.left();
    const double newMinY = movesMinY ? std::min(y, r.bottom() - m) : r.top();
    const double newMaxX = movesMaxX ? std::max(x, newMinX + m) : r.right();
    const double newMaxY = movesMaxY ? std::max(y, newMinY + m) : r.bottom();
    return QRectF(QPointF(newMinX, newMinY), QPointF(newMaxX, newMaxY));
}

} // namespace RegionSelectionChrome
