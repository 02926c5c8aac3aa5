#include "diagnostics/AppVersion.h"

#include "diagnostics/ApplicationInfo.h"

QString AppVersion::displayString() {
    const ApplicationInfo info = ApplicationInfo::current();
    return displayString(info.version, info.buildNumber);
}

QString AppVersion::displayString(const QString& version, const QString& buildNumber) {
    const QString dash(QChar(0x2014));
    return (version.isEmpty() ? dash : version) + QStringLiteral(" (") +
           (buildNumber.isEmpty() ? dash : buildNumber) + ')';
}
