#include "shared/localization/LocalizationManager.h"

#include "shared/build/BuildTarget.h"
#include "shared/localization/PluralCategory.h"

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
        if (it.value().isObject()) {
            const QJsonObject forms = it.value().toObject();
            if (!forms.contains(PluralCategory::other))
                return std::nullopt;
            for (auto form = forms.begin(); form != forms.end(); ++form) {
                if (!PluralCategory::all.contains(form.key()) || !form.value().isString())
                    return std::nullopt;
                table.insert(formKey(it.key(), form.key()), form.value().toString());
            }
            continue;
        }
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

namespace {
QString withAppName(QString text) {
    if (text.contains(LocalizationManager::appNamePlaceholder))
        text.replace(LocalizationManager::appNamePlaceholder, BuildTarget::current().displayName());
    return text;
}
} // namespace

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
    return withAppName(std::move(text));
}

QString LocalizationManager::countedString(const QString& key, qint64 count,
                                           const QList<FormatArgument>& arguments) const {
    // The form the table's own language uses for the count; its "other" form where the
    // table leaves that category out.
    const auto form = [&](const QHash<QString, QString>& table,
                          const QString& code) -> std::optional<QString> {
        const auto other = table.constFind(formKey(key, PluralCategory::other));
        if (other == table.constEnd())
            return std::nullopt;
        const auto chosen = table.constFind(formKey(key, PluralCategory::of(code, count)));
        return chosen != table.constEnd() ? *chosen : *other;
    };
    QString text;
    {
        QReadLocker lock(&lock_);
        if (auto own = form(table_, tableCode_))
            text = *own;
        else if (auto english = form(fallback_, QStringLiteral("en")))
            text = *english;
        else
            text = key;
    }
    QList<FormatArgument> all{count};
    all.append(arguments);
    return TextFormatter::format(withAppName(std::move(text)), all);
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
        tableCode_ = languageCode;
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
