#include "core/translation/ScriptLanguage.h"

#include <QChar>
#include <QList>
#include <functional>

namespace {

bool inRange(char32_t scalar, char32_t low, char32_t high) {
    return scalar >= low && scalar <= high;
}

// White space and line breaks as trimming sees them.
bool isSpaceScalar(char32_t scalar) {
    return QChar::isSpace(scalar);
}

} // namespace

bool ScriptLanguage::isLetterScalar(char32_t scalar) {
    return QChar::isLetter(scalar) || QChar::isMark(scalar);
}

std::optional<QString> ScriptLanguage::guess(const QString& text) {
    QList<char32_t> scalars;
    for (char32_t scalar : text.toUcs4())
        if (!isSpaceScalar(scalar))
            scalars.append(scalar);
    if (scalars.isEmpty())
        return std::nullopt;
    const std::pair<std::function<bool(char32_t)>, const char*> tests[] = {
        {[](char32_t s) { return inRange(s, 0x3040, 0x30FF); }, "ja"},
        {[](char32_t s) { return inRange(s, 0xAC00, 0xD7AF) || inRange(s, 0x1100, 0x11FF); }, "ko"},
        {[](char32_t s) { return inRange(s, 0x0400, 0x04FF); }, "ru"},
        {[](char32_t s) { return inRange(s, 0x0600, 0x06FF); }, "ar"},
        {[](char32_t s) { return inRange(s, 0x0E00, 0x0E7F); }, "th"},
        {[](char32_t s) { return inRange(s, 0x0900, 0x097F); }, "hi"},
        {[](char32_t s) {
             return inRange(s, 0x4E00, 0x9FFF) || inRange(s, 0x3400, 0x4DBF) || inRange(s, 0xF900, 0xFAFF);
         },
         "zh-Hans"},
        {[](char32_t s) { return isLetterScalar(s); }, "en"},
    };
    for (const auto& [test, language] : tests)
        for (char32_t scalar : scalars)
            if (test(scalar))
                return QString::fromLatin1(language);
    return std::nullopt;
}
