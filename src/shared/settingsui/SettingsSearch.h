#pragma once
// Searchable settings rows and the matcher of the settings window's search field.
#include "shared/settingsui/SettingsNavigation.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

// One row worth finding: its title, the text searched and the deep link that shows it.
struct SettingsSearchEntry {
    QUuid id;
    QString title;
    // Lower-cased and in composed form, so that a query needs normalising only once.
    QString haystack;
    SettingsTarget target;

    // The title and the extra keys are looked up; keywords are free words, spaced.
    static SettingsSearchEntry fromKeys(const QString& titleKey, const QStringList& extraKeys,
                                        const QString& keywords, const SettingsTarget& target);
    // A title that is already localized and formatted.
    static SettingsSearchEntry fromTitle(const QString& title, const QString& keywords,
                                         const SettingsTarget& target);
};

// A row's entry before its texts are looked up: what a feature's list of entries is
// written as, so that its keys and targets can be checked without the texts.
struct SettingsSearchKeys {
    QString titleKey;
    QStringList extraKeys;
    // Space-separated words, searched as they stand whatever the interface language.
    QString keywords;
    SettingsTarget target;

    bool operator==(const SettingsSearchKeys&) const = default;
    // A fresh entry (new identifier) in the current language.
    SettingsSearchEntry entry() const {
        return SettingsSearchEntry::fromKeys(titleKey, extraKeys, keywords, target);
    }
};

namespace SettingsSearchMatching {
// Lower case, composed: the form both haystacks and queries are compared in.
QString normalized(const QString& text);
// The query's tokens: lower-cased, split at any white space, empties dropped.
QStringList tokens(const QString& query);
// Every entry whose haystack holds each token, in list order; an empty query finds none.
QList<SettingsSearchEntry> matches(const QString& query, const QList<SettingsSearchEntry>& entries);
// The result row's second line: the section and sub-tab titles, joined by " › ".
QString breadcrumb(const SettingsTarget& target);
} // namespace SettingsSearchMatching
