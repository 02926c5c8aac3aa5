#pragma once
#include "diagnostics/TovraSystemPermission.h"

#include <QList>

// Which permissions this build lists, and a snapshot of their states.
namespace SystemPermissions {

struct Row {
    TovraSystemPermission permission = TovraSystemPermission::accessibility;
    bool isGranted = false;

    QString id() const { return toRawValue(permission); }
    bool operator==(const Row&) const = default;
};

// In declaration order: none where the build lists no permissions; accessibility
// and full disk access only where the build offers them.
QList<TovraSystemPermission> visible();
QList<Row> snapshot();
// Leads the user to where the permission is granted; false (and logged) where there is
// no such place.
bool openSettings(TovraSystemPermission permission);
bool hasFullDiskAccess();

} // namespace SystemPermissions
