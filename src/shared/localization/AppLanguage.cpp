#include "shared/localization/AppLanguage.h"

#include "platform/Platform.h"
#include "platform/SystemLocale.h"
#include "shared/localization/Localization.h"

AppLanguageResolved resolvedForPreferredLanguages(const QStringList& preferredLanguages) {
    const QString first =
        preferredLanguages.isEmpty() ? QStringLiteral("en") : preferredLanguages.first().toLower();
    if (first.startsWith("zh")) {
        for (const char* marker : {"hant", "-tw", "-hk", "-mo"})
            if (first.contains(QLatin1String(marker)))
                return AppLanguageResolved::zhHant;
        return AppLanguageResolved::zh;
    }
    const std::pair<const char*, AppLanguageResolved> prefixes[] = {{"ja", AppLanguageResolved::ja},
                                                                    {"ko", AppLanguageResolved::ko},
                                                                    {"de", AppLanguageResolved::de},
                                                                    {"fr", AppLanguageResolved::fr},
                                                                    {"es", AppLanguageResolved::es}};
    for (const auto& [prefix, language] : prefixes)
        if (first.startsWith(QLatin1String(prefix)))
            return language;
    return AppLanguageResolved::en;
}

AppLanguageResolved resolved(AppLanguage language) {
    switch (language) {
    case AppLanguage::system:
        return resolvedForPreferredLanguages(Platform::systemLocale().preferredLanguages());
    case AppLanguage::en:
        return AppLanguageResolved::en;
    case AppLanguage::de:
        return AppLanguageResolved::de;
    case AppLanguage::fr:
        return AppLanguageResolved::fr;
    case AppLanguage::es:
        return AppLanguageResolved::es;
    case AppLanguage::ja:
        return AppLanguageResolved::ja;
    case AppLanguage::ko:
        return AppLanguageResolved::ko;
    case AppLanguage::zh:
        return AppLanguageResolved::zh;
    case AppLanguage::zhHant:
        return AppLanguageResolved::zhHant;
    }
    return AppLanguageResolved::en;
}

QString displayName(AppLanguage language) {
    switch (language) {
    case AppLanguage::system:
        return L("settings.language.system");
    case AppLanguage::en:
        return QStringLiteral("English");
    case AppLanguage::de:
        return QStringLiteral("Deutsch");
    case AppLanguage::fr:
        return QStringLiteral("Français");
    case AppLanguage::es:
        return QStringLiteral("Español");
    case AppLanguage::ja:
        return QStringLiteral("日本語");
    case AppLanguage::ko:
        return QStringLiteral("한국어");
    case AppLanguage::zh:
        return QStringLiteral("简体中文");
    case AppLanguage::zhHant:
        return QStringLiteral("繁體中文");
    }
    return {};
}

QString ocrLanguage(AppLanguage language) {
    switch (resolved(language)) {
    case AppLanguageResolved::en:
        return QStringLiteral("en-US");
    case AppLanguageResolved::de:
        return QStringLiteral("de-DE");
    case AppLanguageResolved::fr:
        return QStringLiteral("fr-FR");
    case AppLanguageResolved::es:
        return QStringLiteral("es-ES");
    case AppLanguageResolved::ja:
        return QStringLiteral("ja-JP");
    case AppLanguageResolved::ko:
        return QStringLiteral("ko-KR");
    case AppLanguageResolved::zh:
        return QStringLiteral("zh-Hans");
    case AppLanguageResolved::zhHant:
        return QStringLiteral("zh-Hant");
    }
    return QStringLiteral("en-US");
}
