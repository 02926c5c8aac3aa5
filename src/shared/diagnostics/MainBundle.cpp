#include "shared/diagnostics/MainBundle.h"

#include "platform/BuildInfo.h"
#include "platform/ProcessFacts.h"
#include "shared/build/BuildTarget.h"

#include <QFileInfo>

QVariantMap MainBundle::infoDictionary() {
    QVariantMap info{{QStringLiteral("CFBundleName"), BuildTarget::current().displayName()},
                     {QStringLiteral("CFBundleShortVersionString"), BuildInfo::version()},
                     {QStringLiteral("CFBundleVersion"), BuildInfo::buildNumber()}};
    if (const auto identifier = BuildInfo::bundleIdentifier())
        info.insert(QStringLiteral("CFBundleIdentifier"), *identifier);
    return info;
}

QString MainBundle::infoText(const std::optional<QVariantMap>& info, const QString& key,
                             const QString& missing) {
    if (!info)
        return missing;
    const auto it = info->constFind(key);
    if (it == info->constEnd() || it->typeId() != QMetaType::QString)
        return missing;
    return it->toString();
}

std::optional<QString> MainBundle::bundleIdentifier() {
    return BuildInfo::bundleIdentifier();
}

QString MainBundle::bundlePath() {
    const auto executable = executablePath();
    return executable ? QFileInfo(*executable).absolutePath() : QString();
}

std::optional<QString> MainBundle::executablePath() {
    return ProcessFacts::executablePath();
}
