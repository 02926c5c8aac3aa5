#include "shared/diagnostics/AppVersion.h"

#include "shared/diagnostics/MainBundle.h"

QString AppVersion::displayString() {
    return displayString(MainBundle::infoDictionary());
}

QString AppVersion::displayString(const std::optional<QVariantMap>& info) {
    const QString dash(QChar(0x2014));
    return MainBundle::infoText(info, QStringLiteral("CFBundleShortVersionString"), dash) +
           QStringLiteral(" (") + MainBundle::infoText(info, QStringLiteral("CFBundleVersion"), dash) + ')';
}
