#include "shared/localization/LanguageDisplayName.h"

#include "platform/LanguageNames.h"
#include "platform/Platform.h"
#include "shared/localization/LocalizationManager.h"

QString LanguageDisplayName::uiLocale() {
    return code(resolved(LocalizationManager::shared().language()));
}

QString LanguageDisplayName::of(const QString& code) {
    return of(code, uiLocale());
}

QString LanguageDisplayName::of(const QString& code, const QString& inLocale) {
    const LanguageNames& names = Platform::languageNames();
    const QStringList parts = code.split('-', Qt::SkipEmptyParts);
    auto sentenceCased = [&](const QString& name) {
        return name.isEmpty() ? name : names.capitalizingFirst(name, inLocale);
    };
    bool hasScript = false;
    for (qsizetype i = 1; i < parts.size(); ++i)
        hasScript = hasScript || parts.at(i).size() == 4;
    if (hasScript)
        if (const auto name = names.nameOfIdentifier(code, inLocale))
            return sentenceCased(*name);
    const QString language = parts.isEmpty() ? code : parts.first();
    if (const auto name = names.nameOfLanguageCode(language, inLocale))
        return sentenceCased(*name);
    return code;
}

QString LanguageDisplayName::pair(const std::optional<QString>& source, const QString& target) {
    return (source ? of(*source) : QStringLiteral("?")) + QStringLiteral(" → ") + of(target);
}
