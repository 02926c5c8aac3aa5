#include "translation/LanguageDetector.h"

#include "core/text/Graphemes.h"
#include "core/translation/ScriptLanguage.h"
#include "core/translation/TranslationLanguagePolicy.h"
#include "platform/LanguageRecognizer.h"
#include "platform/Platform.h"

namespace {

bool inRange(char32_t scalar, char32_t low, char32_t high) {
    return scalar >= low && scalar <= high;
}

int letterCount(const QString& text) {
    int letters = 0;
    for (char32_t scalar : text.toUcs4())
        if (ScriptLanguage::isLetterScalar(scalar))
            ++letters;
    return letters;
}

QString firstCharacters(const QString& text, int count) {
    const QStringList characters = Graphemes::split(text);
    if (characters.size() <= count)
        return text;
    return characters.mid(0, count).join(QString());
}

} // namespace

std::optional<QString> LanguageDetector::scriptGuess(const QString& text) {
    int letters = 0, kana = 0, hangul = 0, han = 0;
    for (char32_t s : text.toUcs4()) {
        if (!ScriptLanguage::isLetterScalar(s))
            continue;
        ++letters;
        if (inRange(s, 0x3040, 0x30FF))
            ++kana;
        else if (inRange(s, 0xAC00, 0xD7AF) || inRange(s, 0x1100, 0x11FF))
            ++hangul;
        else if (inRange(s, 0x3400, 0x4DBF) || inRange(s, 0x4E00, 0x9FFF) || inRange(s, 0xF900, 0xFAFF) ||
                 inRange(s, 0x20000, 0x2FA1F))
            ++han;
    }
    const int total = kana + hangul + han;
    if (letters == 0 || 3 * total < letters)
        return std::nullopt;
    if (kana >= 1 && 10 * kana >= total)
        return QStringLiteral("ja");
    if (hangul == 0)
        return QStringLiteral("zh-Hans");
    return total <= 2 * hangul ? QStringLiteral("ko") : QStringLiteral("zh-Hans");
}

std::optional<QString> LanguageDetector::detect(const QString& text) {
    const int letters = letterCount(text);
    if (letters < 4)
        return std::nullopt;
    const auto hypotheses = Platform::languageRecognizer().hypotheses(firstCharacters(text, 2000), 3);
    std::optional<LanguageRecognizer::Hypothesis> best;
    for (const auto& hypothesis : hypotheses)
        if (!best || hypothesis.probability > best->probability)
            best = hypothesis;
    std::optional<QString> guess;
    if (best) {
        if (best->probability >= 0.5)
            return TranslationLanguagePolicy::normalized(best->language);
        guess = scriptGuess(text);
        if (!guess) {
            if (best->probability >= 0.3 && letters >= 20)
                return TranslationLanguagePolicy::normalized(best->language);
            return std::nullopt;
        }
    } else {
        guess = scriptGuess(text);
        if (!guess)
            return std::nullopt;
    }
    if (*guess != QLatin1String("zh-Hans"))
        return guess;
    if (best && best->language.startsWith(QLatin1String("zh")))
        return TranslationLanguagePolicy::normalized(best->language);
    return QStringLiteral("zh-Hans");
}
