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
class LocalizationManager : public QObject {
    Q_OBJECT
public:
    static inline const QString appNamePlaceholder = QStringLiteral("{appName}");

    explicit LocalizationManager(LocalizationSources sources = LocalizationSources::standard(),
                                 QObject* parent = nullptr);
    static LocalizationManager& shared();

    QString string(const QString& key) const;
    QString string(const QString& key, const QList<FormatArgument>& arguments) const;
    void apply(AppLanguage language);

    AppLanguage language() const;
    QString tableSource() const;
    qsizetype tableCount() const;
    qsizetype fallbackCount() const;
    QString diagnosticDescription() const;

    // The shared resource bundle, searched once per manager; none when not found.
    std::optional<QString> resourceBundleURL() const;

    // A string table's contents: one JSON object of texts; none when any value is not text.
    static std::optional<QHash<QString, QString>> decodeTable(const QByteArray& json);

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
    QHash<QString, QString> fallback_;
    QString tableSource_ = QStringLiteral("none");
    mutable std::once_flag bundleOnce_;
    mutable std::optional<QString> bundle_;
};
