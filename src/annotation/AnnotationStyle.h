#pragma once
#include "annotation/ArrowHeadStyle.h"
#include "annotation/RGBAColor.h"
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <optional>

// How one annotation element looks. A plain value: no field is clamped or
// normalised here; the users of each field apply its range and default. A new
// style (and `defaultStyle()`) holds the default values.
struct AnnotationStyle {
    RGBAColor strokeColor = RGBAColor::Palette::red;
    std::optional<RGBAColor> fillColor;
    double lineWidth = 4;
    double opacity = 1;
    double cornerRadius = 16;
    ArrowHeadStyle arrowHead = ArrowHeadStyle::standard;
    double fontSize = 24;
    double mosaicBlockSize = 16;
    double blurRadius = 12;
    std::optional<double> magnifierZoom;
    std::optional<QSizeF> magnifierOffset;
    bool dashed = false;
    bool shadow = false;
    bool outline = false;
    std::optional<double> outlineWidth;
    std::optional<double> shadowRadius;
    // As the drawing context takes it: y points up on the image.
    std::optional<QSizeF> shadowOffset;
    std::optional<double> dashLength;
    double curvature = 0;
    bool textOutline = true;
    double watermarkAngle = -45;
    double watermarkSpacing = 1;
    QSizeF watermarkOffset{0, 0};
    std::optional<QPointF> leaderTip;
    std::optional<double> leaderWidth;
    // An absent list and an empty list are different values.
    std::optional<QList<QPointF>> midPoints;
    std::optional<double> rotation; // degrees, clockwise on screen

    static const AnnotationStyle& defaultStyle();

    // `leaderWidth` when present (even 0 or negative), else 8.
    double resolvedLeaderWidth() const { return leaderWidth.value_or(8.0); }

    QJsonObject toJson() const;
    static AnnotationStyle fromJson(const QJsonValue& value, const AnnotationCoding::CodingPath& path = {});

    friend bool operator==(const AnnotationStyle& a, const AnnotationStyle& b);
};

size_t qHash(const AnnotationStyle& style, size_t seed = 0);
