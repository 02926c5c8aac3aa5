#pragma once
#include <QString>
#include <optional>

// Names of languages written in another language. Locales and codes are BCP 47
// identifiers ("de", "zh-Hant", "sr-Latn-RS").
class LanguageNames {
public:
    virtual ~LanguageNames() = default;
    // Name of a whole identifier, script and region included; none when unknown.
    virtual std::optional<QString> nameOfIdentifier(const QString& identifier,
                                                    const QString& inLocale) const = 0;
    // Name of a bare language code; none when unknown.
    virtual std::optional<QString> nameOfLanguageCode(const QString& code, const QString& inLocale) const = 0;
    // The text with its first character upper-cased by the locale's rules.
    virtual QString capitalizingFirst(const QString& text, const QString& inLocale) const = 0;
};
