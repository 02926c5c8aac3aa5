#pragma once
#include "annotation/AnnotationCoding.h"
#include <QColor>
#include <QHash>
#include <QJsonObject>

// The colour value of the annotation model: sRGB components, alpha not premultiplied.
// No component is ever clamped.
struct RGBAColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    struct Palette;

    // A copy with another alpha, not clamped.
    RGBAColor withAlpha(double newAlpha) const { return {red, green, blue, newAlpha}; }
    // Whether the two stand for the same remembered colour: red, green and blue each
    // differ by less than 0.02; alpha is not compared.
    bool isApproximately(const RGBAColor& other) const {
        auto near = [](double a, double b) { return (a > b ? a - b : b - a) < 0.02; };
        return near(red, other.red) && near(green, other.green) && near(blue, other.blue);
    }
    // A new platform colour on every call; extended-range components pass through.
    QColor toQColor() const;

    QJsonObject toJson() const;
    static RGBAColor fromJson(const QJsonValue& value, const AnnotationCoding::CodingPath& path = {});

    friend bool operator==(const RGBAColor&, const RGBAColor&) = default;
};

// The six colours of the default palette.
struct RGBAColor::Palette {
    static constexpr RGBAColor red{1.0, 0.23, 0.19, 1.0};
    static constexpr RGBAColor yellow{1.0, 0.8, 0.0, 1.0};
    static constexpr RGBAColor green{0.2, 0.78, 0.35, 1.0};
    static constexpr RGBAColor blue{0.0, 0.48, 1.0, 1.0};
    static constexpr RGBAColor white{1.0, 1.0, 1.0, 1.0};
    static constexpr RGBAColor black{0.0, 0.0, 0.0, 1.0};
};

size_t qHash(const RGBAColor& color, size_t seed = 0);
