#include "shared/diagnostics/LaunchAtLoginController.h"

#include "platform/LoginItem.h"
#include "platform/PlatformServices.h"
#include "platform/SystemLog.h"

void LaunchAtLoginController::apply(bool enabled) {
    LoginItem& item = Platform::loginItem();
    const bool isEnabled = item.status() == LoginItem::Status::enabled;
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
