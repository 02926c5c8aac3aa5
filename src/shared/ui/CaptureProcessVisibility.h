#pragma once
// Whether the program's own floating windows may appear in screen captures. Our own
// captures leave out every window whose sharing type is none; X11 cannot keep a window
// out of other programs' captures.
#include <QString>

class QWidget;

enum class WindowSharingType { none, readOnly };

namespace CaptureProcessVisibility {
// Read as a Boolean; false when nothing is stored or registered.
inline const QString defaultsKey = QStringLiteral("captureProcessVisibleToOtherApps");

// Read from the standard preferences every time; false when unset.
bool isEnabled();
void setEnabled(bool enabled);

// The sharing type for a new floating window, read afresh from the preferences:
// read-only when the user lets the process be visible to other programs, else none.
WindowSharingType settledChromeSharingType();

// Marks the window with its sharing type (the widget property "windowSharingType").
void apply(QWidget* window, WindowSharingType type);
// The sharing type a window was marked with; read-only for an unmarked window.
WindowSharingType sharingType(const QWidget* window);
} // namespace CaptureProcessVisibility
