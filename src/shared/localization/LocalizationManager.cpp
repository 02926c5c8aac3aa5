#include "shared/localization/LocalizationManager.h"

#include "shared/build/BuildTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

LocalizationSources LocalizationSources::standard() {
    LocalizationSources sources;
    sources.mainResourceDirectory = QStringLiteral(":/");
    // The program's own resources, then an installed share folder beside the
    // executable, its parent, the prefix, and the executable's own folder.
    const QString executableDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QString prefix = QDir::cleanPath(executableDir + "/..");
    sources.resourceBundleCandidates = {QStringLiteral(":/"),
                                        prefix + "/share/brenza",
                                        prefix + "/share",
                                        QDir::cleanPath(prefix + "/.."),
                                        prefix,
                                        executableDir};
    return sources;
}

LocalizationManager& LocalizationManager::shared() {
    static LocalizationManager* instance = new LocalizationManager();
    return *instance;
}

LocalizationManager::LocalizationManager(LocalizationSources sources, QObject* parent)
    : QObject(parent), sources_(std::move(sources)) {
    const auto englishPath = tableURL(QStringLiteral("en"));
    if (englishPath)
        fallback_ = readTable(*englishPath).value_or(QHash<QString, QString>());
    table_ = fallback_;
    tableSource_ = tableURL(QStringLiteral("en")).value_or(QStringLiteral("missing"));
}

std::optional<QHash<QString, QString>> LocalizationManager::readTable(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodeTable(file.readAll());
}

std::optional<QHash<QString, QString>> LocalizationManager::decodeTable(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    QHash<QString, QString> table;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One value that is not text makes the whole table unusable.
        if (!it.value().isString())
            return std::nullopt;
        table.insert(it.key(), it.value().toString());
    }
    return table;
}

std::optional<QString> LocalizationManager::resourceBundleURL() const {
    std::call_once(bundleOnce_, [this] {
        for (const QString& candidate : sources_.resourceBundleCandidates) {
            QDir directory(candidate);
            if (candidate.isEmpty() || !directory.exists())
                continue;
            const QStringList entries =
                directory.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
            for (const QString& entry : entries) {
                if (entry.endsWith(QLatin1String("_TovraShared.bundle"))) {
                    bundle_ = directory.filePath(entry);
                    return;
                }
            }
        }
    });
    return bundle_;
}

std::optional<QString> LocalizationManager::tableURL(const QString& code) const {
    const QString fileName = code + ".json";
    const QDir main(sources_.mainResourceDirectory);
    if (!sources_.mainResourceDirectory.isEmpty()) {
        for (const QString& path : {main.filePath("Localization/" + fileName), main.filePath(fileName)})
            if (QFileInfo(path).isFile())
                return path;
    }
    if (const auto bundle = resourceBundleURL()) {
        const QDir dir(*bundle);
        for (const QString& relative :
             {"Localization/" + fileName, fileName, "Contents/Resources/Localization/" + fileName}) {
            const QString path = dir.filePath(relative);
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return std::nullopt;
}

QString LocalizationManager::string(const QString& key) const {
    QString text;
    {
        QReadLocker lock(&lock_);
        if (auto it = table_.constFind(key); it != table_.constEnd())
            text = *it;
        else if (auto fb = fallback_.constFind(key); fb != fallback_.constEnd())
            text = *fb;
        else
            text = key;
    }
    if (text.contains(appNamePlaceholder))
        text.replace(appNamePlaceholder, BuildTarget::current().displayName());
    return text;
}

QString LocalizationManager::string(const QString& key, const QList<FormatArgument>& arguments) const {
    const QString text = string(key);
    if (arguments.isEmpty())
        return text;
    return TextFormatter::format(text, arguments);
}

void LocalizationManager::apply(AppLanguage language) {
    const AppLanguageResolved resolvedLanguage = resolved(language);
    const QString languageCode = code(resolvedLanguage);
    QHash<QString, QString> newTable;
    if (resolvedLanguage == AppLanguageResolved::en) {
        QReadLocker lock(&lock_);
        newTable = fallback_;
    } else if (const auto path = tableURL(languageCode)) {
        newTable = readTable(*path).value_or(QHash<QString, QString>());
    }
    const QString source = tableURL(languageCode).value_or(QStringLiteral("missing"));
    {
        QWriteLocker lock(&lock_);
        table_ = std::move(newTable);
        tableSource_ = source;
        language_ = language;
    }
    emit languageChanged(language);
}

AppLanguage LocalizationManager::language() const {
    QReadLocker lock(&lock_);
    return language_;
}

QString LocalizationManager::tableSource() const {
    QReadLocker lock(&lock_);
    return tableSource_;
}

qsizetype LocalizationManager::tableCount() const {
    QReadLocker lock(&lock_);
    return table_.size();
}

qsizetype LocalizationManager::fallbackCount() const {
    QReadLocker lock(&lock_);
    return fallback_.size();
}

QString LocalizationManager::diagnosticDescription() const {
    QReadLocker lock(&lock_);
    return QStringLiteral("language=") + toRawValue(language_) + " resolved=" + code(resolved(language_)) +
           " keys=" + QString::number(table_.size()) + " fallbackKeys=" + QString::number(fallback_.size()) +
           " source=" + tableSource_;
}
