#include "annotation/AnnotationElement.h"

using Case = AnnotationKind::Case;

double AnnotationElement::defaultDashLength() const {
    switch (kind.kind()) {
    case Case::arrow:
    case Case::line:
    case Case::freehand:
        return 40;
    case Case::text:
    case Case::stepBadge:
        return 36;
    default:
        return std::max(style.lineWidth * 2.5, 4.0);
    }
}

double AnnotationElement::dashGapScale() const {
    return kind.is(Case::arrow) || kind.is(Case::line) || kind.is(Case::freehand) ? 1.6 : 1.0;
}

QJsonObject AnnotationElement::toJson() const {
    return QJsonObject{{"id", AnnotationCoding::encode(id)},
                       {"kind", kind.toJson()},
                       {"geometry", geometry.toJson()},
                       {"style", style.toJson()}};
}

AnnotationElement AnnotationElement::fromJson(const QJsonValue& value,
                                              const AnnotationCoding::CodingPath& path) {
    using namespace AnnotationCoding;
    const QJsonObject o = object(value, path);
    auto at = [&](const char* key) { return path + QStringList{QString::fromLatin1(key)}; };
    auto req = [&](const char* key) { return required(o, QString::fromLatin1(key), path); };
    AnnotationElement e;
    e.id = uuid(req("id"), at("id"));
    e.kind = AnnotationKind::fromJson(req("kind"), at("kind"));
    e.geometry = Geometry::fromJson(req("geometry"), at("geometry"));
    e.style = AnnotationStyle::fromJson(req("style"), at("style"));
    return e;
}

size_t qHash(const AnnotationElement& e, size_t seed) {
    seed = qHash(e.id, seed);
    seed = qHash(e.kind, seed);
    seed = qHash(e.geometry, seed);
    return qHash(e.style, seed);
}
