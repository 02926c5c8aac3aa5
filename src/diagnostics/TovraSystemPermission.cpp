#include "diagnostics/TovraSystemPermission.h"

#include "diagnostics/SystemPermissions.h"
#include "platform/PlatformServices.h"
#include "platform/PrivacyAccess.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"

namespace {

QString key(TovraSystemPermission permission, const char* member) {
    return QStringLiteral("perm.") + toRawValue(permission) + '.' + QLatin1String(member);
}

} // namespace

bool isOptional(TovraSystemPermission permission) {
    switch (permission) {
    case TovraSystemPermission::accessibility:
    case TovraSystemPermission::screenRecording:
        return false;
    case TovraSystemPermission::microphone:
    case TovraSystemPermission::camera:
    case TovraSystemPermission::fullDiskAccess:
        return true;
    }
    return false;
}

bool requiresRelaunch(TovraSystemPermission permission) {
    return permission == TovraSystemPermission::screenRecording ||
           permission == TovraSystemPermission::fullDiskAccess;
}

QString iconName(TovraSystemPermission permission) {
    switch (permission) {
    case TovraSystemPermission::accessibility:
        return QStringLiteral("accessibility");
    case TovraSystemPermission::screenRecording:
        return QStringLiteral("camera.viewfinder");
    case TovraSystemPermission::microphone:
        return QStringLiteral("mic");
    case TovraSystemPermission::camera:
        return QStringLiteral("video");
    case TovraSystemPermission::fullDiskAccess:
        return QStringLiteral("externaldrive");
    }
    return {};
}

QString title(TovraSystemPermission permission) {
    return L(key(permission, "title"));
}
QString usageDescription(TovraSystemPermission permission) {
    return L(key(permission, "usage"));
}
QString settingsPaneName(TovraSystemPermission permission) {
    return L(key(permission, "pane"));
}
QString howToGrant(TovraSystemPermission permission) {
    return L(key(permission, "howTo"));
}

QStringList featureItems(const QString& text) {
    QStringList items;
    for (const QString& piece : text.split('\n')) {
        // Spaces and tabs only: other white space is part of the text.
        qsizetype start = 0;
        qsizetype end = piece.size();
        while (start < end && (piece.at(start) == ' ' || piece.at(start) == '\t'))
            ++start;
        while (end > start && (piece.at(end - 1) == ' ' || piece.at(end - 1) == '\t'))
            --end;
        if (end > start)
            items.append(piece.mid(start, end - start));
    }
    return items;
}

QStringList featureList(TovraSystemPermission permission) {
    QStringList items = featureItems(L(key(permission, "features")));
    if (permission == TovraSystemPermission::accessibility && BuildTarget::current().textExpansionEnabled())
        items.append(L(QStringLiteral("perm.accessibility.features.expansion")));
    return items;
}

bool isGranted(TovraSystemPermission permission) {
    const PrivacyAccess& access = Platform::privacyAccess();
    switch (permission) {
    case TovraSystemPermission::accessibility:
        return access.isAccessibilityEnabled();
    case TovraSystemPermission::screenRecording:
        return access.canReadScreen();
    case TovraSystemPermission::microphone:
        return access.hasReachableMicrophone();
    case TovraSystemPermission::camera:
        return access.hasAnsweringCamera();
    case TovraSystemPermission::fullDiskAccess:
        return SystemPermissions::hasFullDiskAccess();
    }
    return false;
}

bool requestAccessAndOpenSettings(TovraSystemPermission permission) {
    // No permission here has a request call of its own: the settings are the only way.
    return SystemPermissions::openSettings(permission);
}
