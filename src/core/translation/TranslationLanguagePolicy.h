#pragma once
#include "core/translation/TranslationLanguagePair.h"

#include <QStringList>
#include <optional>

// Every rule by which language codes are compared, cleaned and chosen. Codes are
// texts such as "en", "pt_BR" or "zh-Hant-TW"; no code is ever rejected.
namespace TranslationLanguagePolicy {

struct Components {
    QString language;
    std::optional<QString> script;
    std::optional<QString> region;

    bool operator==(const Components&) const = default;
};

struct TargetChoice {
    QString target;
    std::optional<QString> secondary;

    bool operator==(const TargetChoice&) const = default;
};

Components components(const QString& code);
// Language, then "-" and the script when there is one; the region is dropped.
QString normalized(const QString& code);
bool isSameLanguage(const QString& a, const QString& b);
bool isIdentity(const std::optional<QString>& detected, const QString& target);
TranslationLanguagePair resolve(const std::optional<QString>& detected, const QString& target,
                                const std::optional<QString>& secondary);
TranslationLanguagePair resolveExplicitTarget(const std::optional<QString>& detected,
                                              const QString& explicitTarget);
std::optional<QString> offeredLanguage(const QString& code, const QStringList& offered);
QString defaultTarget(const QStringList& preferredLanguages, const QStringList& offered,
                      const QString& appLanguage);
QString defaultTargetForAppLanguage(const QString& appLanguage);
std::optional<QString> defaultSecondary(const QString& target, const QStringList& preferredLanguages,
                                        const QStringList& offered);
TargetChoice promotingTarget(const QString& code, const QString& target,
                             const std::optional<QString>& secondary);

} // namespace TranslationLanguagePolicy
