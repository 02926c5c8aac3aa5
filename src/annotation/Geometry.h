#pragma once
#include "annotation/AnnotationCoding.h"
#include <QList>
#include <QPointF>
#include <QRectF>
#include <variant>

// Where an annotation element is, in base-image pixels (y downward): a directed
// segment, a rectangle (possibly stored with a negative size), a polyline or a point.
class Geometry {
public:
    enum class Case { segment, rect, path, point };

    struct Segment {
        QPointF from;
        QPointF to;
    };

    Geometry() = default; // the zero segment
    static Geometry segment(const QPointF& from, const QPointF& to) { return Geometry(Segment{from, to}); }
    static Geometry rect(const QRectF& rect) { return Geometry(rect); }
    static Geometry path(const QList<QPointF>& points) { return Geometry(points); }
    static Geometry point(const QPointF& point) { return Geometry(point); }

    Case kind() const { return Case(m_value.index()); }
    // The payload of the case, or null for another case.
    const Segment* asSegment() const { return std::get_if<Segment>(&m_value); }
    const QRectF* asRect() const { return std::get_if<QRectF>(&m_value); }
    const QList<QPointF>* asPath() const { return std::get_if<QList<QPointF>>(&m_value); }
    const QPointF* asPoint() const { return std::get_if<QPointF>(&m_value); }

    // The smallest non-negative box holding the points; the zero rectangle for an
    // empty path. The style adds nothing to it.
    QRectF boundingBox() const;
    // The same case moved by the offset.
    Geometry translated(const QPointF& offset) const;

    QJsonObject toJson() const;
    static Geometry fromJson(const QJsonValue& value, const AnnotationCoding::CodingPath& path = {});

    friend bool operator==(const Geometry& a, const Geometry& b);

private:
    using Value = std::variant<Segment, QRectF, QList<QPointF>, QPointF>;
    explicit Geometry(Value value) : m_value(std::move(value)) {}
    Value m_value;
};

size_t qHash(const Geometry& geometry, size_t seed = 0);
