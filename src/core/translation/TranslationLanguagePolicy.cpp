#include "core/translation/TranslationLanguagePolicy.h"

#include "core/text/Graphemes.h"

namespace TranslationLanguagePolicy {

namespace {

QString capitalized(const QString& piece) {
    if (piece.isEmpty())
        return piece;
    const QStringList characters = Graphemes::split(piece);
    QString result = characters.first().toUpper();
    for (qsizetype i = 1; i < characters.size(); ++i)
        result += characters[i].toLower();
    return result;
}

} // namespace

Components components(const QString& code) {
    QString unified = code;
    unified.replace(u'_', u'-');
    const QStringList pieces = unified.split(u'-', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return {code.toLower(), std::nullopt, std::nullopt};
    Components result{pieces.first().toLower(), std::nullopt, std::nullopt};
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const qsizetype length = Graphemes::count(pieces[i]);
        if (length == 4 && !result.script)
            result.script = capitalized(pieces[i]);
        else if ((length == 2 || length == 3) && !result.region)
            result.region = pieces[i].toUpper();
    }
    return result;
}

QString normalized(const QString& code) {
    const Components parts = components(code);
    return parts.script ? parts.language + u'-' + *parts.script : parts.language;
}

bool isSameLanguage(const QString& a, const QString& b) {
    const Components first = components(a);
    const Components second = components(b);
    if (first.language != second.language)
        return false;
    if (first.script && second.script)
        return *first.script == *second.script;
    return true;
}

bool isIdentity(const std::optional<QString>& detected, const QString& target) {
    if (!detected || detected->isEmpty())
        return false;
    return isSameLanguage(*detected, target);
}

TranslationLanguagePair resolve(const std::optional<QString>& detected, const QString& target,
                                const std::optional<QString>& secondary) {
    if (detected && isSameLanguage(*detected, target) && secondary && !isSameLanguage(*detected, *secondary))
        return {detected, *secondary};
    return {detected, target};
}

TranslationLanguagePair resolveExplicitTarget(const std::optional<QString>& detected,
                                              const QString& explicitTarget) {
    if (detected && isSameLanguage(*detected, explicitTarget))
        return {std::nullopt, explicitTarget};
    return {detected, explicitTarget};
}

std::optional<QString> offeredLanguage(const QString& code, const QStringList& offered) {
    const QString wanted = normalized(code);
    for (const QString& candidate : offered)
        if (normalized(candidate) == wanted)
            return candidate;
    const Components parts = components(code);
    if (parts.language == QLatin1String("zh") && !parts.script) {
        const QString region = parts.region.value_or(QString());
        const bool traditional =
            region == QLatin1String("TW") || region == QLatin1String("HK") || region == QLatin1String("MO");
        const QString chinese = traditional ? QStringLiteral("zh-Hant") : QStringLiteral("zh-Hans");
        for (const QString& candidate : offered)
            if (normalized(candidate) == chinese)
                return candidate;
    }
    for (const QString& candidate : offered)
        if (isSameLanguage(candidate, code))
            return candidate;
    return std::nullopt;
}

QString defaultTarget(const QStringList& preferredLanguages, const QStringList& offered,
                      const QString& appLanguage) {
    for (const QString& preferred : preferredLanguages)
        if (auto match = offeredLanguage(preferred, offered))
            return *match;
    return defaultTargetForAppLanguage(appLanguage);
}

QString defaultTargetForAppLanguage(const QString& appLanguage) {
    return appLanguage == QLatin1String("zh") ? QStringLiteral("zh-Hans") : appLanguage;
}

std::optional<QString> defaultSecondary(const QString& target, const QStringList& preferredLanguages,
                                        const QStringList& offered) {
    for (const QString& preferred : preferredLanguages) {
        if (isSameLanguage(preferred, target))
            continue;
        if (auto match = offeredLanguage(preferred, offered))
            return match;
    }
    if (isSameLanguage(target, QStringLiteral("en")))
        return std::nullopt;
    return offeredLanguage(QStringLiteral("en"), offered);
}

TargetChoice promotingTarget(const QString& code, const QString& target,
                             const std::optional<QString>& secondary) {
    const QString newTarget = normalized(code);
    if (!secondary)
        return {newTarget, std::nullopt};
    if (isSameLanguage(newTarget, *secondary))
        return {newTarget, target};
    return {newTarget, secondary};
}

} // namespace TranslationLanguagePolicy
