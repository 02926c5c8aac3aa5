#pragma once
#include "shared/localization/AppLanguage.h"
#include "shared/localization/TextFormatter.h"

#include <QHash>
#include <QObject>
#include <QReadWriteLock>
#include <mutex>
#include <optional>

// Where string tables are searched. The compiled-in resources play the part of the
// program's own resource folder; the candidates are searched once for a shared
// resource bundle (a folder whose name ends in "_TovraShared.bundle").
struct LocalizationSources {
    QString mainResourceDirectory;
    QStringList resourceBundleCandidates;

    static LocalizationSources standard();
};

// Holds the string table of the chosen interface language and the English fallback.
// A table maps keys to texts; a counted text maps its key to an object of plural forms
// by CLDR category ("zero", "one", "two", "few", "many", "other"; "other" required), of
// which each language gives the ones its rules use.
class LocalizationManager : public QObject {
    Q_OBJECT
public:
    static inline const QString appNamePlaceholder = QStringLiteral("{appName}");

    explicit LocalizationManager(LocalizationSources sources = LocalizationSources::standard(),
                                 QObject* parent = nullptr);
    static LocalizationManager& shared();

    QString string(const QString& key) const;
    QString string(const QString& key, const QList<FormatArgument>& arguments) const;
    // The form of a counted text for the count in the table's language, formatted with the
    // count first and then the arguments. A table without the key gives way to English.
    QString countedString(const QString& key, qint64 count,
                          const QList<FormatArgument>& arguments = {}) const;
    void apply(AppLanguage language);

    AppLanguage language() const;
    QString tableSource() const;
    qsizetype tableCount() const;
    qsizetype fallbackCount() const;
    QString diagnosticDescription() const;

    // The shared resource bundle, searched once per manager; none when not found.
    std::optional<QString> resourceBundleURL() const;

    // A string table's contents: one JSON object of texts and counted texts, a counted
    // text's forms under "key#category"; none when any value is neither, or a counted text
    // has no "other" form or a form of no category.
    static std::optional<QHash<QString, QString>> decodeTable(const QByteArray& json);
    // Where a table keeps one form of a counted text.
    static QString formKey(const QString& key, const QString& category) { return key + u'#' + category; }

signals:
    // Sent after every apply, also when the choice did not change.
    void languageChanged(AppLanguage language);

private:
    std::optional<QString> tableURL(const QString& code) const;
    static std::optional<QHash<QString, QString>> readTable(const QString& path);

    LocalizationSources sources_;
    mutable QReadWriteLock lock_;
    AppLanguage language_ = AppLanguage::system;
    QHash<QString, QString> table_;
    // The language whose plural rules choose the forms of table_.
    QString tableCode_ = QStringLiteral("en");
    QHash<QString, QString> fallback_;
    QString tableSource_ = QStringLiteral("none");
    mutable std::once_flag bundleOnce_;
    mutable std::optional<QString> bundle_;
};
