#include "shared/settings/BlockedAppEntry.h"

#include <QJsonArray>
#include <QJsonDocument>

QString BlockedAppEntry::displayName() const {
    const QString trimmed = name.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? applicationID : trimmed;
}

QJsonObject BlockedAppEntry::toJson() const {
    QJsonObject object{{"bundleID", applicationID}};
    if (name)
        object.insert("name", *name);
    return object;
}

std::optional<BlockedAppEntry> BlockedAppEntry::fromJson(const QJsonValue& json) {
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    const QJsonValue bundle = object.value("bundleID");
    if (!bundle.isString())
        return std::nullopt;
    BlockedAppEntry entry{bundle.toString(), std::nullopt};
    const QJsonValue name = object.value("name");
    if (name.isString())
        entry.name = name.toString();
    else if (!name.isUndefined() && !name.isNull())
        return std::nullopt;
    return entry;
}

QByteArray BlockedAppEntry::encodeList(const QList<BlockedAppEntry>& entries) {
    QJsonArray array;
    for (const BlockedAppEntry& entry : entries)
        array.append(entry.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<BlockedAppEntry>> BlockedAppEntry::decodeList(const QByteArray& data) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<BlockedAppEntry> entries;
    for (const QJsonValue& value : document.array()) {
        auto entry = fromJson(value);
        if (!entry)
            return std::nullopt;
        entries.append(*entry);
    }
    return entries;
}

QList<BlockedAppEntry> DefaultAppExclusions::entries() {
    struct Program {
        const char* desktopID;
        const char* windowClass;
        const char* name;
    };
    // Window classes are the class part of WM_CLASS as each program sets it.
    static constexpr Program programs[] = {
        {"org.keepassxc.KeePassXC", "KeePassXC", "KeePassXC"},
        {"org.gnome.seahorse.Application", "Seahorse", "Passwords and Keys"},
        {"bitwarden", "Bitwarden", "Bitwarden"},
        {"1password", "1Password", "1Password"},
        {"org.kde.kwalletmanager5", "kwalletmanager5", "KDE Wallet Manager"},
    };
    QList<BlockedAppEntry> list;
    for (const Program& program : programs) {
        list.append({QString::fromLatin1(program.desktopID), QString::fromUtf8(program.name)});
        list.append({QString::fromLatin1(program.windowClass), QString::fromUtf8(program.name)});
    }
    return list;
}

QStringList DefaultAppExclusions::applicationIDs() {
    QStringList identifiers;
    for (const BlockedAppEntry& entry : entries())
        identifiers.append(entry.applicationID);
    return identifiers;
}
