#pragma once
#include "platform/RawEnum.h"

#include <QStringList>
#include <array>

// The privacy permissions the capture, recording and input features depend on.
enum class TovraSystemPermission { accessibility, screenRecording, microphone, camera, fullDiskAccess };

constexpr std::array<std::pair<TovraSystemPermission, const char*>, 5> rawValueTable(TovraSystemPermission) {
    return {{{TovraSystemPermission::accessibility, "accessibility"},
             {TovraSystemPermission::screenRecording, "screenRecording"},
             {TovraSystemPermission::microphone, "microphone"},
             {TovraSystemPermission::camera, "camera"},
             {TovraSystemPermission::fullDiskAccess, "fullDiskAccess"}}};
}

// Pages present these as optional.
bool isOptional(TovraSystemPermission permission);
// Pages tell the user to relaunch after granting these.
bool requiresRelaunch(TovraSystemPermission permission);
QString iconName(TovraSystemPermission permission);

// Localized texts: "perm.<name>.title", ".usage", ".pane", ".howTo" and ".features".
QString title(TovraSystemPermission permission);
QString usageDescription(TovraSystemPermission permission);
QString settingsPaneName(TovraSystemPermission permission);
// What the user does to grant it where no settings pane can be opened for them.
QString howToGrant(TovraSystemPermission permission);
// The feature lines; for accessibility with text expansion, its item last.
QStringList featureList(TovraSystemPermission permission);
// A feature text split at line feeds, each piece trimmed of spaces and tabs, empty ones dropped.
QStringList featureItems(const QString& text);

// Asked of the system at each call.
bool isGranted(TovraSystemPermission permission);
// Asks for the permission where the system can, then leads the user to its settings.
// False when the system has no such place to open: the caller shows howToGrant().
bool requestAccessAndOpenSettings(TovraSystemPermission permission);
