#include "annotation/TranslatedBlock.h"
#include <QTextBoundaryFinder>

namespace {

// White space that is not a line break: tabs and space separators.
bool isBlank(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedBlanks(const QString& text) {
    qsizetype start = 0, end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Whether `text` begins with `prefix` as whole characters (grapheme clusters), so
// that a marker "e" is no prefix of "é" written with a combining accent.
bool hasCharacterPrefix(const QString& text, const QString& prefix) {
    if (!text.startsWith(prefix))
        return false;
    if (prefix.size() == text.size() || prefix.isEmpty())
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(prefix.size());
    return finder.isAtBoundary();
}

} // namespace

QString TranslatedBlock::displayedText() const {
    return (!showsSource && !target.isEmpty()) ? target : source;
}

QString TranslatedBlock::translationBody() const {
    if (!marker || !hasCharacterPrefix(target, *marker))
        return target;
    return trimmedBlanks(target.mid(marker->size()));
}

QJsonObject TranslatedBlock::toJson() const {
    QJsonObject o{{"source", source}, {"target", target}};
    if (sourceLanguage)
        o.insert("sourceLanguage", *sourceLanguage);
    o.insert("targetLanguage", targetLanguage);
    o.insert("showsSource", showsSource);
    o.insert("fontSizeLocked", fontSizeLocked);
    if (marker)
        o.insert("marker", *marker);
    o.insert("isHidden", isHidden);
    return o;
}

TranslatedBlock TranslatedBlock::fromJson(const QJsonValue& value, const AnnotationCoding::CodingPath& path) {
    using namespace AnnotationCoding;
    const QJsonObject o = object(value, path);
    auto at = [&](const char* key) { return path + QStringList{QString::fromLatin1(key)}; };
    auto text = [&](const char* key) { return string(required(o, QString::fromLatin1(key), path), at(key)); };
    auto flag = [&](const char* key) {
        return boolean(required(o, QString::fromLatin1(key), path), at(key));
    };
    auto optText = [&](const char* key) -> std::optional<QString> {
        if (const auto v = present(o, QString::fromLatin1(key)))
            return string(*v, at(key));
        return std::nullopt;
    };
    TranslatedBlock b;
    b.source = text("source");
    b.target = text("target");
    b.sourceLanguage = optText("sourceLanguage");
    b.targetLanguage = text("targetLanguage");
    b.showsSource = flag("showsSource");
    b.fontSizeLocked = flag("fontSizeLocked");
    b.marker = optText("marker");
    b.isHidden = flag("isHidden");
    return b;
}

size_t qHash(const TranslatedBlock& b, size_t seed) {
    auto hashOptional = [](const std::optional<QString>& v, size_t h) {
        return v ? qHash(*v, qHash(1, h)) : qHash(0, h);
    };
    seed = qHash(b.source, seed);
    seed = qHash(b.target, seed);
    seed = hashOptional(b.sourceLanguage, seed);
    seed = qHash(b.targetLanguage, seed);
    seed = qHash(b.showsSource, seed);
    seed = qHash(b.fontSizeLocked, seed);
    seed = hashOptional(b.marker, seed);
    return qHash(b.isHidden, seed);
}
