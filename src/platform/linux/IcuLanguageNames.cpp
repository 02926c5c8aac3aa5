#include "platform/linux/IcuLanguageNames.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locdspnm.h>
#include <unicode/unistr.h>

namespace {

icu::UnicodeString toIcu(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::Locale icuLocale(const QString& identifier) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(identifier.toStdString(), status);
    return U_SUCCESS(status) ? locale : icu::Locale::getRoot();
}

// Display names without substitution: unknown codes give a bogus string, not the code.
std::unique_ptr<icu::LocaleDisplayNames> displayNames(const QString& inLocale) {
    UDisplayContext contexts[] = {UDISPCTX_NO_SUBSTITUTE, UDISPCTX_STANDARD_NAMES};
    return std::unique_ptr<icu::LocaleDisplayNames>(
        icu::LocaleDisplayNames::createInstance(icuLocale(inLocale), contexts, 2));
}

std::optional<QString> result(const icu::UnicodeString& name) {
    if (name.isBogus() || name.isEmpty())
        return std::nullopt;
    return fromIcu(name);
}

} // namespace

std::optional<QString> IcuLanguageNames::nameOfIdentifier(const QString& identifier,
                                                          const QString& inLocale) const {
    auto names = displayNames(inLocale);
    if (!names)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(identifier.toStdString(), status);
    if (U_FAILURE(status) || locale.isBogus())
        return std::nullopt;
    icu::UnicodeString name;
    names->localeDisplayName(locale, name);
    return result(name);
}

std::optional<QString> IcuLanguageNames::nameOfLanguageCode(const QString& code,
                                                            const QString& inLocale) const {
    auto names = displayNames(inLocale);
    if (!names || code.isEmpty())
        return std::nullopt;
    icu::UnicodeString name;
    names->languageDisplayName(code.toLower().toStdString().c_str(), name);
    return result(name);
}

QString IcuLanguageNames::capitalizingFirst(const QString& text, const QString& inLocale) const {
    if (text.isEmpty())
        return text;
    // The first character is the first grapheme cluster, so combining marks stay with it.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icuLocale(inLocale);
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(locale, status));
    const icu::UnicodeString whole = toIcu(text);
    int32_t end = 1;
    if (U_SUCCESS(status) && characters) {
        characters->setText(whole);
        const int32_t next = characters->following(0);
        if (next != icu::BreakIterator::DONE)
            end = next;
    }
    icu::UnicodeString first(whole, 0, end);
    first.toUpper(locale);
    return fromIcu(first) + text.mid(end);
}
