#include "core/translation/WordLookup.h"

#include "core/text/Graphemes.h"
#include "core/translation/ScriptLanguage.h"
#include "core/translation/TranslationLanguagePolicy.h"

#include <QStringList>
#include <unicode/uchar.h>

namespace {

const QStringList& edgePunctuation() {
    static const QStringList characters = [] {
        const char32_t scalars[] = {0x2E,   0x2C,   0x3B,   0x3A,   0x21,   0x3F,   0x3002,
                                    0xFF0C, 0xFF1B, 0xFF1A, 0xFF01, 0xFF1F, 0x2026, 0x3001,
                                    0x22,   0x27,   0x201C, 0x201D, 0x2018, 0x2019, 0x28,
                                    0x29,   0xFF08, 0xFF09, 0x5B,   0x5D,   0x3010, 0x3011};
        QStringList list;
        for (char32_t scalar : scalars)
            list.append(QString::fromUcs4(&scalar, 1));
        return list;
    }();
    return characters;
}

bool isEdgePunctuation(const QString& character) {
    return edgePunctuation().contains(character.normalized(QString::NormalizationForm_C));
}

bool isLineBreak(char32_t scalar) {
    return (scalar >= 0x0A && scalar <= 0x0D) || scalar == 0x85 || scalar == 0x2028 || scalar == 0x2029;
}

bool isLetter(char32_t scalar) {
    return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_ALPHABETIC);
}

bool isWhiteSpace(char32_t scalar) {
    return u_isUWhiteSpace(static_cast<UChar32>(scalar));
}

bool isIdeograph(char32_t scalar) {
    return (scalar >= 0x4E00 && scalar <= 0x9FFF) || (scalar >= 0x3400 && scalar <= 0x4DBF) ||
           (scalar >= 0xF900 && scalar <= 0xFAFF);
}

} // namespace

std::optional<QString> WordLookup::word(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QStringList characters = Graphemes::split(trimmed);
    for (const QString& character : characters)
        if (isLineBreak(Graphemes::firstScalar(character)))
            return std::nullopt;
    while (!characters.isEmpty() && isEdgePunctuation(characters.first()))
        characters.removeFirst();
    while (!characters.isEmpty() && isEdgePunctuation(characters.last()))
        characters.removeLast();
    if (characters.isEmpty())
        return std::nullopt;
    for (const QString& character : characters)
        if (isWhiteSpace(Graphemes::firstScalar(character)))
            return std::nullopt;
    const QString candidate = characters.join(QString());
    if (isCJK(candidate)) {
        if (characters.size() <= maximumCJKLength)
            return candidate;
        return std::nullopt;
    }
    if (characters.size() > maximumLatinLength)
        return std::nullopt;
    bool afterLetter = false;
    for (const QString& character : characters) {
        const char32_t scalar = Graphemes::firstScalar(character);
        if (isLetter(scalar)) {
            afterLetter = true;
        } else if (scalar == U'-' || scalar == U'\'' || scalar == U'\u2019') {
            if (!afterLetter)
                return std::nullopt;
            afterLetter = false;
        } else {
            return std::nullopt;
        }
    }
    if (!afterLetter)
        return std::nullopt;
    return candidate;
}

bool WordLookup::isSingleWord(const QString& text) {
    return word(text).has_value();
}

bool WordLookup::isCJK(const QString& text) {
    for (char32_t scalar : text.toUcs4())
        if (!isIdeograph(scalar))
            return false;
    return true;
}

QString SpeechLanguage::resolve(const std::optional<QString>& detected, const QString& word) {
    if (detected && !detected->isEmpty()) {
        const auto parts = TranslationLanguagePolicy::components(*detected);
        return parts.script ? parts.language + u'-' + *parts.script : parts.language;
    }
    if (auto guess = ScriptLanguage::guess(word))
        return *guess;
    return QStringLiteral("en");
}
