#include "diagnostics/LaunchAtLoginController.h"

#include "diagnostics/ApplicationInfo.h"
#include "platform/LoginItem.h"
#include "platform/PlatformServices.h"
#include "platform/SystemLog.h"
#include "shared/localization/Localization.h"

namespace {
// The last apply: what it asked for, from where, and why it left the item out of step.
struct LastApply {
    std::optional<bool> enabled;
    std::optional<QString> buildFolder;
    std::optional<QString> reason;
};

LastApply& failure() {
    static LastApply reason;
    return reason;
}
} // namespace

std::optional<QString> LaunchAtLoginController::lastFailure() {
    return failure().reason;
}

void LaunchAtLoginController::retry() {
    const LastApply last = failure();
    if (last.enabled)
        apply(*last.enabled, last.buildFolder);
}

void LaunchAtLoginController::apply(bool enabled) {
    LaunchAtLoginController::apply(enabled, ApplicationInfo::buildFolder());
}

void LaunchAtLoginController::apply(bool enabled, const std::optional<QString>& startedFromBuildFolder) {
    LoginItem& item = Platform::loginItem();
    failure() = LastApply{enabled, startedFromBuildFolder, std::nullopt};
    const LoginItem::Status status = item.status();
    const bool isEnabled = status == LoginItem::Status::enabled;
    // Logging in should start the installed program, never a developer's build.
    if (enabled && !isEnabled && startedFromBuildFolder) {
        consoleLine(QStringLiteral("launch at login not registered: started from the build folder ") +
                    *startedFromBuildFolder + QStringLiteral("; only an installed brenza registers itself"));
        failure().reason = L("general.launchAtLogin.buildFolder");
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
        failure().reason = L("general.launchAtLogin.unwritten", QString::fromUtf8(error.what()));
        return;
    }
    // The desktop's own autostart settings can keep an entry switched off.
    if (enabled && item.status() == LoginItem::Status::requiresApproval)
        failure().reason = L("general.launchAtLogin.switchedOff");
}
