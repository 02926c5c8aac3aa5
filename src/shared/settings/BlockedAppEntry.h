#pragma once
#include "core/clips/SourceApp.h"

#include <QJsonObject>
#include <QList>
#include <optional>

// One application excluded by the clipboard product's application filter.
struct BlockedAppEntry {
    QString applicationID;
    std::optional<QString> name;

    bool operator==(const BlockedAppEntry&) const = default;

    QString id() const { return applicationID; }
    // The trimmed name, or the application id when the name is absent or blank.
    QString displayName() const;
    SourceApp sourceApp() const { return SourceApp{applicationID, name}; }

    // {"applicationID": …, "name": …}; "name" only when present.
    QJsonObject toJson() const;
    // Requires a string "applicationID"; "name" may be missing or null.
    static std::optional<BlockedAppEntry> fromJson(const QJsonValue& json);

    static QByteArray encodeList(const QList<BlockedAppEntry>& entries);
    // None when any element fails to decode.
    static std::optional<QList<BlockedAppEntry>> decodeList(const QByteArray& data);
};

inline size_t qHash(const BlockedAppEntry& entry, size_t seed = 0) {
    return qHashMulti(seed, entry.applicationID, entry.name.has_value() ? 1 : 0,
                      entry.name.value_or(QString()));
}

// The desktop's password managers and keyrings, blocked by default: KeePassXC, GNOME's
// Passwords and Keys (Seahorse), Bitwarden, 1Password and KDE Wallet Manager.
namespace DefaultAppExclusions {
// Each program by its desktop id (as a source marker names it) and by the window class the
// X11 attribution names it by, so that either way of crediting a clip finds it.
QList<BlockedAppEntry> entries();
QStringList applicationIDs();
} // namespace DefaultAppExclusions
