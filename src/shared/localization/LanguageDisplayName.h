#pragma once
#include <QString>
#include <optional>

// Names of language codes written in the interface language.
namespace LanguageDisplayName {
// The locale identifier of the current interface language.
QString uiLocale();
QString of(const QString& code);
QString of(const QString& code, const QString& inLocale);
// "<source> → <target>", with "?" for an unknown source.
QString pair(const std::optional<QString>& source, const QString& target);
} // namespace LanguageDisplayName
