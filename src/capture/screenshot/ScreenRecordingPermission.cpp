#include "capture/screenshot/ScreenRecordingPermission.h"

#include "platform/ModalAlert.h"
#include "platform/PrivacyAccess.h"
#include "screen/ScreenshotDiagnostics.h"
#include "shared/localization/Localization.h"

bool ScreenRecordingPermission::isGranted(const PrivacyAccess& access) {
    return access.canReadScreen();
}

bool ScreenRecordingPermission::request(const PrivacyAccess& access) {
    if (isGranted(access))
        return true;
    ScreenshotDiagnostics::log(
        QStringLiteral("screen not readable: capture needs an X11 session with a reachable display"));
    return false;
}

void ScreenRecordingPermission::openSettings(PrivacyAccess& access) {
    if (!access.openSettingsPane(QString::fromLatin1(permissionName)))
        ScreenshotDiagnostics::log(QStringLiteral("no settings pane for reading the screen on this system"));
}

void ScreenRecordingPermission::presentGuidanceAlert(ModalAlert& alert, PrivacyAccess& access) {
    const AlertContent content{
        L(QStringLiteral("screenshot.permission.title")),
        L(QStringLiteral("screenshot.permission.body")),
        {L(QStringLiteral("screenshot.permission.openSettings")), L(QStringLiteral("annotation.cancel"))},
        {}};
    if (alert.run(content) == 0)
        openSettings(access);
}
