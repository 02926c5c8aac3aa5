#include "annotation/AnnotationStyle.h"
#include "annotation/AnnotationMath.h"

using namespace AnnotationMath;

const AnnotationStyle& AnnotationStyle::defaultStyle() {
    static const AnnotationStyle style;
    return style;
}

namespace {

template <typename T, typename Same>
bool sameOptional(const std::optional<T>& a, const std::optional<T>& b, Same same) {
    if (a.has_value() != b.has_value())
        return false;
    return !a || same(*a, *b);
}

bool sameNumber(double a, double b) {
    return a == b;
}

} // namespace

bool operator==(const AnnotationStyle& a, const AnnotationStyle& b) {
    return a.strokeColor == b.strokeColor && a.fillColor == b.fillColor && a.lineWidth == b.lineWidth &&
           a.opacity == b.opacity && a.cornerRadius == b.cornerRadius && a.arrowHead == b.arrowHead &&
           a.fontSize == b.fontSize && a.mosaicBlockSize == b.mosaicBlockSize &&
           a.blurRadius == b.blurRadius && sameOptional(a.magnifierZoom, b.magnifierZoom, sameNumber) &&
           sameOptional(a.magnifierOffset, b.magnifierOffset, sameSize) && a.dashed == b.dashed &&
           a.shadow == b.shadow && a.outline == b.outline &&
           sameOptional(a.outlineWidth, b.outlineWidth, sameNumber) &&
           sameOptional(a.shadowRadius, b.shadowRadius, sameNumber) &&
           sameOptional(a.shadowOffset, b.shadowOffset, sameSize) &&
           sameOptional(a.dashLength, b.dashLength, sameNumber) && a.curvature == b.curvature &&
           a.textOutline == b.textOutline && a.watermarkAngle == b.watermarkAngle &&
           a.watermarkSpacing == b.watermarkSpacing && sameSize(a.watermarkOffset, b.watermarkOffset) &&
           sameOptional(a.leaderTip, b.leaderTip, samePoint) &&
           sameOptional(a.leaderWidth, b.leaderWidth, sameNumber) &&
           sameOptional(a.midPoints, b.midPoints, samePoints) &&
           sameOptional(a.rotation, b.rotation, sameNumber);
}

namespace {

// Absent hashes as 0, present as 1 followed by the value.
template <typename T, typename Hash>
size_t hashOptional(const std::optional<T>& value, size_t seed, Hash hash) {
    if (!value)
        return qHash(0, seed);
    return hash(*value, qHash(1, seed));
}

size_t hashNum(double value, size_t seed) {
    return hashNumber(value, seed);
}

} // namespace

size_t qHash(const AnnotationStyle& s, size_t seed) {
    seed = qHash(s.strokeColor, seed);
    seed = hashOptional(s.fillColor, seed, [](const RGBAColor& c, size_t h) { return qHash(c, h); });
    seed = hashNum(s.lineWidth, seed);
    seed = hashNum(s.opacity, seed);
    seed = hashNum(s.cornerRadius, seed);
    seed = qHash(int(s.arrowHead), seed);
    seed = hashNum(s.fontSize, seed);
    seed = hashNum(s.mosaicBlockSize, seed);
    seed = hashNum(s.blurRadius, seed);
    seed = hashOptional(s.magnifierZoom, seed, hashNum);
    seed = hashOptional(s.magnifierOffset, seed, [](const QSizeF& v, size_t h) { return hashSize(v, h); });
    seed = qHash(s.dashed, seed);
    seed = qHash(s.shadow, seed);
    seed = qHash(s.outline, seed);
    seed = hashOptional(s.outlineWidth, seed, hashNum);
    seed = hashOptional(s.shadowRadius, seed, hashNum);
    seed = hashOptional(s.shadowOffset, seed, [](const QSizeF& v, size_t h) { return hashSize(v, h); });
    seed = hashOptional(s.dashLength, seed, hashNum);
    seed = hashNum(s.curvature, seed);
    seed = qHash(s.textOutline, seed);
    seed = hashNum(s.watermarkAngle, seed);
    seed = hashNum(s.watermarkSpacing, seed);
    seed = hashSize(s.watermarkOffset, seed);
    seed = hashOptional(s.leaderTip, seed, [](const QPointF& v, size_t h) { return hashPoint(v, h); });
    seed = hashOptional(s.leaderWidth, seed, hashNum);
    seed =
        hashOptional(s.midPoints, seed, [](const QList<QPointF>& v, size_t h) { return hashPoints(v, h); });
    return hashOptional(s.rotation, seed, hashNum);
}

QJsonObject AnnotationStyle::toJson() const {
    using AnnotationCoding::encode;
    QJsonObject o;
    o.insert("strokeColor", strokeColor.toJson());
    if (fillColor)
        o.insert("fillColor", fillColor->toJson());
    o.insert("lineWidth", lineWidth);
    o.insert("opacity", opacity);
    o.insert("cornerRadius", cornerRadius);
    o.insert("arrowHead", encodeArrowHeadStyle(arrowHead));
    o.insert("fontSize", fontSize);
    o.insert("mosaicBlockSize", mosaicBlockSize);
    o.insert("blurRadius", blurRadius);
    if (magnifierZoom)
        o.insert("magnifierZoom", *magnifierZoom);
    if (magnifierOffset)
        o.insert("magnifierOffset", encode(*magnifierOffset));
    o.insert("dashed", dashed);
    o.insert("shadow", shadow);
    o.insert("outline", outline);
    if (outlineWidth)
        o.insert("outlineWidth", *outlineWidth);
    if (shadowRadius)
        o.insert("shadowRadius", *shadowRadius);
    if (shadowOffset)
        o.insert("shadowOffset", encode(*shadowOffset));
    if (dashLength)
        o.insert("dashLength", *dashLength);
    o.insert("curvature", curvature);
    o.insert("textOutline", textOutline);
    o.insert("watermarkAngle", watermarkAngle);
    o.insert("watermarkSpacing", watermarkSpacing);
    o.insert("watermarkOffset", encode(watermarkOffset));
    if (leaderTip)
        o.insert("leaderTip", encode(*leaderTip));
    if (leaderWidth)
        o.insert("leaderWidth", *leaderWidth);
    if (midPoints)
        o.insert("midPoints", encode(*midPoints));
    if (rotation)
        o.insert("rotation", *rotation);
    return o;
}

AnnotationStyle AnnotationStyle::fromJson(const QJsonValue& value, const AnnotationCoding::CodingPath& path) {
    using namespace AnnotationCoding;
    const QJsonObject o = object(value, path);
    auto at = [&](const char* key) { return path + QStringList{QString::fromLatin1(key)}; };
    auto req = [&](const char* key) { return required(o, QString::fromLatin1(key), path); };
    auto num = [&](const char* key) { return number(req(key), at(key)); };
    auto flag = [&](const char* key) { return boolean(req(key), at(key)); };
    auto optNum = [&](const char* key) -> std::optional<double> {
        if (const auto v = present(o, QString::fromLatin1(key)))
            return number(*v, at(key));
        return std::nullopt;
    };
    auto optSize = [&](const char* key) -> std::optional<QSizeF> {
        if (const auto v = present(o, QString::fromLatin1(key)))
            return size(*v, at(key));
        return std::nullopt;
    };

    // Keys are read in declaration order, so the first failing key is reported.
    AnnotationStyle s;
    s.strokeColor = RGBAColor::fromJson(req("strokeColor"), at("strokeColor"));
    s.fillColor = std::nullopt;
    if (const auto v = present(o, "fillColor"))
        s.fillColor = RGBAColor::fromJson(*v, at("fillColor"));
    s.lineWidth = num("lineWidth");
    s.opacity = num("opacity");
    s.cornerRadius = num("cornerRadius");
    s.arrowHead = decodeArrowHeadStyle(req("arrowHead"), at("arrowHead"));
    s.fontSize = num("fontSize");
    s.mosaicBlockSize = num("mosaicBlockSize");
    s.blurRadius = num("blurRadius");
    s.magnifierZoom = optNum("magnifierZoom");
    s.magnifierOffset = optSize("magnifierOffset");
    s.dashed = flag("dashed");
    s.shadow = flag("shadow");
    s.outline = flag("outline");
    s.outlineWidth = optNum("outlineWidth");
    s.shadowRadius = optNum("shadowRadius");
    s.shadowOffset = optSize("shadowOffset");
    s.dashLength = optNum("dashLength");
    s.curvature = num("curvature");
    s.textOutline = flag("textOutline");
    s.watermarkAngle = num("watermarkAngle");
    s.watermarkSpacing = num("watermarkSpacing");
    s.watermarkOffset = size(req("watermarkOffset"), at("watermarkOffset"));
    s.leaderTip = std::nullopt;
    if (const auto v = present(o, "leaderTip"))
        s.leaderTip = point(*v, at("leaderTip"));
    s.leaderWidth = optNum("leaderWidth");
    s.midPoints = std::nullopt;
    if (const auto v = present(o, "midPoints"))
        s.midPoints = points(*v, at("midPoints"));
    s.rotation = optNum("rotation");
    return s;
}
