#include "annotation/RGBAColor.h"
#include "annotation/AnnotationMath.h"
#include <algorithm>

QColor RGBAColor::toQColor() const {
    // Colour components outside 0...1 keep their extended range; QColor refuses an
    // alpha outside 0...1, which drawing would clamp anyway, so it is clamped here.
    QColor color;
    color.setRgbF(float(red), float(green), float(blue), float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

QJsonObject RGBAColor::toJson() const {
    return QJsonObject{{"red", red}, {"green", green}, {"blue", blue}, {"alpha", alpha}};
}

RGBAColor RGBAColor::fromJson(const QJsonValue& value, const AnnotationCoding::CodingPath& path) {
    using namespace AnnotationCoding;
    const QJsonObject o = object(value, path);
    auto component = [&](const char* key) {
        const QString k = QString::fromLatin1(key);
        return number(required(o, k, path), path + QStringList{k});
    };
    RGBAColor c;
    c.red = component("red");
    c.green = component("green");
    c.blue = component("blue");
    c.alpha = component("alpha");
    return c;
}

size_t qHash(const RGBAColor& color, size_t seed) {
    using AnnotationMath::hashNumber;
    return hashNumber(color.alpha,
                      hashNumber(color.blue, hashNumber(color.green, hashNumber(color.red, seed))));
}
