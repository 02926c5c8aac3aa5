#pragma once
#include "platform/RawEnum.h"

#include <QString>
#include <array>

// Whether a window may show in screen captures: none keeps it out of ours (X11
// cannot keep it out of other programs' captures), readOnly lets it show.
enum class WindowSharingType { none = 0, readOnly = 1 };

// The setting "captureProcessVisibleToOtherApps": whether capture chrome may show in
// screenshots and recordings.
namespace CaptureProcessVisibility {
inline const QString defaultsKey = QStringLiteral("captureProcessVisibleToOtherApps");
// Read from the standard user defaults every time; false when unset.
bool isEnabled();
void setEnabled(bool enabled);
WindowSharingType settledChromeSharingType();
} // namespace CaptureProcessVisibility
