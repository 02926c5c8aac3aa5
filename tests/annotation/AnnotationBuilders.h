#pragma once
// Small builders shared by the annotation tests.
#include "annotation/AnnotationElement.h"
#include <QJsonDocument>

inline AnnotationElement makeElement(AnnotationKind kind, Geometry geometry,
                                     AnnotationStyle style = AnnotationStyle::defaultStyle()) {
    return AnnotationElement{QUuid::createUuid(), std::move(kind), std::move(geometry), std::move(style)};
}

inline AnnotationElement textAt(const QString& text, QPointF point, double fontSize) {
    AnnotationStyle style;
    style.fontSize = fontSize;
    return makeElement(AnnotationKind::text(text), Geometry::point(point), style);
}

inline AnnotationElement badgeAt(QPointF centre, double fontSize) {
    AnnotationStyle style;
    style.fontSize = fontSize;
    return makeElement(AnnotationKind::stepBadge("1"), Geometry::point(centre), style);
}

inline QJsonObject jsonObject(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

// Compares points to 1e-9, for results that pass through trigonometry.
inline bool near(const QPointF& a, const QPointF& b, double epsilon = 1e-9) {
    return std::abs(a.x() - b.x()) <= epsilon && std::abs(a.y() - b.y()) <= epsilon;
}
inline bool near(const QRectF& a, const QRectF& b, double epsilon = 1e-9) {
    return near(a.topLeft(), b.topLeft(), epsilon) &&
           near(QPointF(a.width(), a.height()), QPointF(b.width(), b.height()), epsilon);
}
