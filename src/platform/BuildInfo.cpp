#include "platform/BuildInfo.h"

std::optional<QString> BuildInfo::applicationID() {
    const QString identifier = QStringLiteral(BRENZA_APPLICATION_ID);
    if (identifier.isEmpty())
        return std::nullopt;
    return identifier;
}

QString BuildInfo::version() {
    return QStringLiteral(BRENZA_VERSION);
}

QString BuildInfo::buildNumber() {
    return QStringLiteral(BRENZA_BUILD_NUMBER);
}

QString BuildInfo::installedExecutablePath() {
    return QStringLiteral(BRENZA_INSTALLED_EXECUTABLE);
}

QString BuildInfo::buildFolder() {
    return QStringLiteral(BRENZA_BUILD_FOLDER);
}
