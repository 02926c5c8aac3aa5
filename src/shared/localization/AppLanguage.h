#pragma once
#include "platform/RawEnum.h"

#include <QStringList>
#include <array>

// The interface-language choice: one of eight languages, or follow the system.
enum class AppLanguage { system, en, de, fr, es, ja, ko, zh, zhHant };
constexpr std::array<std::pair<AppLanguage, const char*>, 9> rawValueTable(AppLanguage) {
    return {{{AppLanguage::system, "system"},
             {AppLanguage::en, "en"},
             {AppLanguage::de, "de"},
             {AppLanguage::fr, "fr"},
             {AppLanguage::es, "es"},
             {AppLanguage::ja, "ja"},
             {AppLanguage::ko, "ko"},
             {AppLanguage::zh, "zh"},
             {AppLanguage::zhHant, "zh-Hant"}}};
}

// The concrete language a choice stands for at a given moment.
enum class AppLanguageResolved { en, de, fr, es, ja, ko, zh, zhHant };
constexpr std::array<std::pair<AppLanguageResolved, const char*>, 8> rawValueTable(AppLanguageResolved) {
    return {{{AppLanguageResolved::en, "en"},
             {AppLanguageResolved::de, "de"},
             {AppLanguageResolved::fr, "fr"},
             {AppLanguageResolved::es, "es"},
             {AppLanguageResolved::ja, "ja"},
             {AppLanguageResolved::ko, "ko"},
             {AppLanguageResolved::zh, "zh"},
             {AppLanguageResolved::zhHant, "zh-Hant"}}};
}

// The string table's code, also a locale identifier.
inline QString code(AppLanguageResolved language) {
    return toRawValue(language);
}

// `system` reads the user's preferred languages at each call.
AppLanguageResolved resolved(AppLanguage language);
// Only the first preferred language counts.
AppLanguageResolved resolvedForPreferredLanguages(const QStringList& preferredLanguages);
QString displayName(AppLanguage language);
QString ocrLanguage(AppLanguage language);
