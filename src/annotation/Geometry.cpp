#include "annotation/Geometry.h"
#include "annotation/AnnotationMath.h"

using namespace AnnotationMath;

QRectF Geometry::boundingBox() const {
    switch (kind()) {
    case Case::segment: {
        const Segment& s = *asSegment();
        return QRectF(std::min(s.from.x(), s.to.x()), std::min(s.from.y(), s.to.y()),
                      std::abs(s.to.x() - s.from.x()), std::abs(s.to.y() - s.from.y()));
    }
    case Case::rect:
        return standardized(*asRect());
    case Case::path: {
        const QList<QPointF>& points = *asPath();
        if (points.isEmpty())
            return {};
        double x0 = points[0].x(), y0 = points[0].y(), x1 = x0, y1 = y0;
        for (const QPointF& p : points) {
            x0 = std::min(x0, p.x());
            y0 = std::min(y0, p.y());
            x1 = std::max(x1, p.x());
            y1 = std::max(y1, p.y());
        }
        return QRectF(x0, y0, x1 - x0, y1 - y0);
    }
    case Case::point:
        return QRectF(*asPoint(), QSizeF(0, 0));
    }
    return {};
}

Geometry Geometry::translated(const QPointF& offset) const {
    switch (kind()) {
    case Case::segment:
        return segment(asSegment()->from + offset, asSegment()->to + offset);
    case Case::rect:
        return rect(asRect()->translated(offset));
    case Case::path: {
        QList<QPointF> moved = *asPath();
        for (QPointF& p : moved)
            p += offset;
        return path(moved);
    }
    case Case::point:
        return point(*asPoint() + offset);
    }
    return *this;
}

bool operator==(const Geometry& a, const Geometry& b) {
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case Geometry::Case::segment:
        return samePoint(a.asSegment()->from, b.asSegment()->from) &&
               samePoint(a.asSegment()->to, b.asSegment()->to);
    case Geometry::Case::rect:
        return sameRect(*a.asRect(), *b.asRect());
    case Geometry::Case::path:
        return samePoints(*a.asPath(), *b.asPath());
    case Geometry::Case::point:
        return samePoint(*a.asPoint(), *b.asPoint());
    }
    return false;
}

size_t qHash(const Geometry& geometry, size_t seed) {
    seed = qHash(int(geometry.kind()), seed);
    switch (geometry.kind()) {
    case Geometry::Case::segment:
        return hashPoint(geometry.asSegment()->to, hashPoint(geometry.asSegment()->from, seed));
    case Geometry::Case::rect:
        return hashRect(*geometry.asRect(), seed);
    case Geometry::Case::path:
        return hashPoints(*geometry.asPath(), seed);
    case Geometry::Case::point:
        return hashPoint(*geometry.asPoint(), seed);
    }
    return seed;
}

QJsonObject Geometry::toJson() const {
    using AnnotationCoding::encode;
    switch (kind()) {
    case Case::segment:
        return QJsonObject{
            {"segment", QJsonObject{{"from", encode(asSegment()->from)}, {"to", encode(asSegment()->to)}}}};
    case Case::rect:
        return QJsonObject{{"rect", QJsonObject{{"_0", encode(*asRect())}}}};
    case Case::path:
        return QJsonObject{{"path", QJsonObject{{"_0", encode(*asPath())}}}};
    case Case::point:
        return QJsonObject{{"point", QJsonObject{{"_0", encode(*asPoint())}}}};
    }
    return {};
}

Geometry Geometry::fromJson(const QJsonValue& value, const AnnotationCoding::CodingPath& path) {
    using namespace AnnotationCoding;
    const QJsonObject o = object(value, path);
    const QString key = caseKey(o, {"segment", "rect", "path", "point"}, path);
    const CodingPath casePath = path + QStringList{key};
    const QJsonObject inner = object(o.value(key), casePath);
    auto field = [&](const QString& name) {
        return std::pair{required(inner, name, casePath), casePath + QStringList{name}};
    };
    if (key == u"segment") {
        const auto [from, fromPath] = field("from");
        const auto [to, toPath] = field("to");
        return segment(AnnotationCoding::point(from, fromPath), AnnotationCoding::point(to, toPath));
    }
    const auto [payload, payloadPath] = field("_0");
    if (key == u"rect")
        return Geometry::rect(AnnotationCoding::rect(payload, payloadPath));
    if (key == u"path")
        return Geometry::path(points(payload, payloadPath));
    return Geometry::point(AnnotationCoding::point(payload, payloadPath));
}
