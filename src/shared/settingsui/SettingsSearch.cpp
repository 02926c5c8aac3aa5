#include "shared/settingsui/SettingsSearch.h"

#include "shared/localization/Localization.h"

namespace {
SettingsSearchEntry makeEntry(const QString& title, const QString& text, const SettingsTarget& target) {
    return {QUuid::createUuid(), title, SettingsSearchMatching::normalized(text), target};
}
} // namespace

SettingsSearchEntry SettingsSearchEntry::fromKeys(const QString& titleKey, const QStringList& extraKeys,
                                                  const QString& keywords, const SettingsTarget& target) {
    const QString title = L(titleKey);
    QStringList extras;
    for (const QString& key : extraKeys)
        extras.append(L(key));
    return makeEntry(title, title + u' ' + extras.join(u' ') + u' ' + keywords, target);
}

SettingsSearchEntry SettingsSearchEntry::fromTitle(const QString& title, const QString& keywords,
                                                   const SettingsTarget& target) {
    return makeEntry(title, title + u' ' + keywords, target);
}

QString SettingsSearchMatching::normalized(const QString& text) {
    // Lower-casing first keeps a decomposed capital and its precomposed form equal.
    return text.toLower().normalized(QString::NormalizationForm_C);
}

QStringList SettingsSearchMatching::tokens(const QString& query) {
    QStringList result;
    const QString text = normalized(query);
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text.at(i).isSpace();
        if (space && start >= 0) {
            result.append(text.mid(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return result;
}

QList<SettingsSearchEntry> SettingsSearchMatching::matches(const QString& query,
                                                           const QList<SettingsSearchEntry>& entries) {
    const QStringList needles = tokens(query);
    QList<SettingsSearchEntry> found;
    if (needles.isEmpty())
        return found;
    for (const SettingsSearchEntry& entry : entries) {
        bool all = true;
        for (const QString& needle : needles) {
            if (!entry.haystack.contains(needle)) {
                all = false;
                break;
            }
        }
        if (all)
            found.append(entry);
    }
    return found;
}

QString SettingsSearchMatching::breadcrumb(const SettingsTarget& target) {
    QStringList parts{L(SettingsSections::titleKey(target.section))};
    if (target.clipboardSubTab)
        parts.append(L(titleKey(*target.clipboardSubTab)));
    if (target.translationSubTab)
        parts.append(L(titleKey(*target.translationSubTab)));
    return parts.join(QStringLiteral(" \u203A "));
}
