#include "annotation/AnnotationKind.h"

namespace {

bool carriesText(AnnotationKind::Case kind) {
    using C = AnnotationKind::Case;
    return kind == C::text || kind == C::stepBadge || kind == C::watermark;
}

} // namespace

AnnotationKind AnnotationKind::plain(Case kind) {
    if (carriesText(kind))
        return AnnotationKind(kind, QString());
    if (kind == Case::image)
        return AnnotationKind(kind, AnnotationImage{});
    if (kind == Case::translatedText)
        return AnnotationKind(kind, TranslatedBlock{});
    return AnnotationKind(kind, std::monostate{});
}

AnnotationKind AnnotationKind::text(const QString& text) {
    return AnnotationKind(Case::text, text);
}
AnnotationKind AnnotationKind::stepBadge(const QString& label) {
    return AnnotationKind(Case::stepBadge, label);
}
AnnotationKind AnnotationKind::watermark(const QString& text) {
    return AnnotationKind(Case::watermark, text);
}
AnnotationKind AnnotationKind::image(const AnnotationImage& image) {
    return AnnotationKind(Case::image, image);
}
AnnotationKind AnnotationKind::translatedText(const TranslatedBlock& block) {
    return AnnotationKind(Case::translatedText, block);
}

const QString* AnnotationKind::textPayload() const {
    return std::get_if<QString>(&m_payload);
}
const AnnotationImage* AnnotationKind::imagePayload() const {
    return std::get_if<AnnotationImage>(&m_payload);
}
const TranslatedBlock* AnnotationKind::blockPayload() const {
    return std::get_if<TranslatedBlock>(&m_payload);
}

bool AnnotationKind::isRegionEffect() const {
    return m_case == Case::mosaic || m_case == Case::blur || m_case == Case::magnifier;
}

QJsonObject AnnotationKind::toJson() const {
    QJsonObject inner;
    if (const QString* t = textPayload())
        inner.insert("_0", *t);
    else if (const AnnotationImage* i = imagePayload())
        inner.insert("_0", i->toJson());
    else if (const TranslatedBlock* b = blockPayload())
        inner.insert("_0", b->toJson());
    return QJsonObject{{toRawValue(m_case), inner}};
}

AnnotationKind AnnotationKind::fromJson(const QJsonValue& value, const AnnotationCoding::CodingPath& path) {
    using namespace AnnotationCoding;
    static const QStringList caseNames = [] {
        QStringList names;
        for (Case c : allCases<Case>())
            names.append(toRawValue(c));
        return names;
    }();
    const QJsonObject o = object(value, path);
    const QString key = caseKey(o, caseNames, path);
    const Case kind = *fromRawValue<Case>(key);
    const CodingPath casePath = path + QStringList{key};
    const QJsonObject inner = object(o.value(key), casePath);
    const CodingPath payloadPath = casePath + QStringList{"_0"};
    if (carriesText(kind))
        return AnnotationKind(kind, string(required(inner, "_0", casePath), payloadPath));
    if (kind == Case::image)
        return AnnotationKind(kind, AnnotationImage::fromJson(required(inner, "_0", casePath), payloadPath));
    if (kind == Case::translatedText)
        return AnnotationKind(kind, TranslatedBlock::fromJson(required(inner, "_0", casePath), payloadPath));
    return AnnotationKind(kind, std::monostate{});
}

size_t qHash(const AnnotationKind& kind, size_t seed) {
    seed = qHash(int(kind.kind()), seed);
    if (const QString* t = kind.textPayload())
        return qHash(*t, seed);
    if (const AnnotationImage* i = kind.imagePayload())
        return qHash(*i, seed);
    if (const TranslatedBlock* b = kind.blockPayload())
        return qHash(*b, seed);
    return seed;
}
