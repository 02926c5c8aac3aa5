#pragma once
#include <QString>

// The per-user folders of the program, after the XDG base directories.
// Nothing is created here; writers create what they need.
namespace StandardFolders {
// $XDG_CONFIG_HOME/<application id>: the preferences store.
QString configuration(const QString& applicationID);
// $XDG_DATA_HOME/<display name>: application support files.
QString applicationSupport(const QString& displayName);
// $XDG_STATE_HOME/<display name>: logs.
QString logs(const QString& displayName);
// $XDG_CACHE_HOME/<display name>: caches.
QString caches(const QString& displayName);
// The user's Pictures folder.
QString pictures();
} // namespace StandardFolders
