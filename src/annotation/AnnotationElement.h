#pragma once
#include "annotation/AnnotationKind.h"
#include "annotation/AnnotationStyle.h"
#include "annotation/Geometry.h"
#include <QUuid>

// One annotation: identity, what it is, where it is and how it looks.
struct AnnotationElement {
    QUuid id;
    AnnotationKind kind;
    Geometry geometry;
    AnnotationStyle style;

    // Dash length, in base-image pixels, of a dashed stroke whose style sets none.
    double defaultDashLength() const;
    // Factor on the gap between dashes.
    double dashGapScale() const;

    QJsonObject toJson() const;
    static AnnotationElement fromJson(const QJsonValue& value, const AnnotationCoding::CodingPath& path = {});

    // The identifier takes part: equal-looking elements with different ids differ.
    friend bool operator==(const AnnotationElement&, const AnnotationElement&) = default;
};

size_t qHash(const AnnotationElement& element, size_t seed = 0);
