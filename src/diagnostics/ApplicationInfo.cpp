#include "diagnostics/ApplicationInfo.h"

#include "platform/BuildInfo.h"
#include "platform/ProcessFacts.h"
#include "shared/build/BuildTarget.h"

#include <QDir>
#include <QFileInfo>

ApplicationInfo ApplicationInfo::current() {
    return {BuildTarget::current().displayName(), BuildInfo::version(), BuildInfo::buildNumber(),
            BuildInfo::applicationID()};
}

std::optional<QString> ApplicationInfo::executablePath() {
    return ProcessFacts::executablePath();
}

QString ApplicationInfo::executableFolder() {
    const auto executable = executablePath();
    return executable ? QFileInfo(*executable).absolutePath() : QString();
}

std::optional<QString> ApplicationInfo::buildFolder() {
    const auto executable = executablePath();
    return executable ? buildFolderOf(*executable) : std::nullopt;
}

std::optional<QString> ApplicationInfo::buildFolderOf(const QString& executablePath) {
    const QString executable = QFileInfo(executablePath).absoluteFilePath();
    const QString own = BuildInfo::buildFolder();
    if (!own.isEmpty() && executable.startsWith(QDir::cleanPath(own) + '/'))
        return QDir::cleanPath(own);
    QDir folder = QFileInfo(executable).absoluteDir();
    for (;;) {
        if (folder.exists(QStringLiteral("CMakeCache.txt")))
            return folder.absolutePath();
        if (!folder.cdUp())
            return std::nullopt;
    }
}
