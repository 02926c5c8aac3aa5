#include "platform/StandardFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// An XDG variable counts only when it holds an absolute path.
QString xdgBase(const char* variable, const QString& fallbackBelowHome) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + '/' + fallbackBelowHome);
}

} // namespace

QString StandardFolders::configuration(const QString& applicationID) {
    return xdgBase("XDG_CONFIG_HOME", ".config") + '/' + applicationID;
}

QString StandardFolders::applicationSupport(const QString& displayName) {
    return xdgBase("XDG_DATA_HOME", ".local/share") + '/' + displayName;
}

QString StandardFolders::logs(const QString& displayName) {
    return xdgBase("XDG_STATE_HOME", ".local/state") + '/' + displayName;
}

QString StandardFolders::caches(const QString& displayName) {
    return xdgBase("XDG_CACHE_HOME", ".cache") + '/' + displayName;
}

QString StandardFolders::pictures() {
    const QString location = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return location.isEmpty() ? QDir::homePath() + "/Pictures" : location;
}
