#include "diagnostics/LaunchAtLoginController.h"

#include "diagnostics/ApplicationInfo.h"
#include "platform/LoginItem.h"
#include "platform/PlatformServices.h"
#include "platform/SystemLog.h"

void LaunchAtLoginController::apply(bool enabled) {
    LaunchAtLoginController::apply(enabled, ApplicationInfo::buildFolder());
}

void LaunchAtLoginController::apply(bool enabled, const std::optional<QString>& startedFromBuildFolder) {
    LoginItem& item = Platform::loginItem();
    const bool isEnabled = item.status() == LoginItem::Status::enabled;
    // Logging in should start the installed program, never a developer's build.
    if (enabled && !isEnabled && startedFromBuildFolder) {
        consoleLine(QStringLiteral("launch at login not registered: started from the build folder ") +
                    *startedFromBuildFolder + QStringLiteral("; only an installed brenza registers itself"));
        return;
    }
    try {
        if (enabled && !isEnabled)
            item.registerItem();
        else if (!enabled && isEnabled)
            item.unregisterItem();
    } catch (const LoginItem::Error& error) {
        consoleLine(QStringLiteral("launch at login update failed enabled=") +
                    (enabled ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(": ") +
                    QString::fromUtf8(error.what()));
    }
}
