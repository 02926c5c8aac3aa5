#include "diagnostics/SystemPermissions.h"

#include "platform/PlatformServices.h"
#include "platform/PrivacyAccess.h"
#include "platform/SystemLog.h"
#include "shared/build/BuildTarget.h"

QList<TovraSystemPermission> SystemPermissions::visible() {
    const BuildTarget target = BuildTarget::current();
    if (!target.systemPermissionsListed())
        return {};
    QList<TovraSystemPermission> permissions;
    if (target.accessibilityPermissionOffered())
        permissions.append(TovraSystemPermission::accessibility);
    permissions.append({TovraSystemPermission::screenRecording, TovraSystemPermission::microphone,
                        TovraSystemPermission::camera});
    if (target.fullDiskAccessRelevant())
        permissions.append(TovraSystemPermission::fullDiskAccess);
    return permissions;
}

QList<SystemPermissions::Row> SystemPermissions::snapshot() {
    QList<Row> rows;
    for (const TovraSystemPermission permission : visible())
        rows.append(Row{permission, isGranted(permission)});
    return rows;
}

bool SystemPermissions::openSettings(TovraSystemPermission permission) {
    const QString name = toRawValue(permission);
    if (Platform::privacyAccess().openSettingsPane(name))
        return true;
    consoleLine(QStringLiteral("no settings pane for the permission ") + name +
                QStringLiteral(" on this system"));
    return false;
}

bool SystemPermissions::hasFullDiskAccess() {
    return Platform::privacyAccess().hasFullDiskAccess();
}
