#pragma once
// Whether the program's own floating windows may appear in screen captures and screen
// sharing. Captures of this program and of other programs leave out every window whose
// sharing type is none.
#include <QString>

class QWidget;

enum class WindowSharingType { none, readOnly };

namespace CaptureProcessVisibility {
// Read as a Boolean; false when nothing is stored or registered.
inline const QString defaultsKey = QStringLiteral("captureProcessVisibleToOtherApps");

// The sharing type for a new floating window, read afresh from the user defaults:
// read-only when the user lets the process be visible to other programs, else none.
WindowSharingType settledChromeSharingType();

// Marks the window with its sharing type (the widget property "windowSharingType").
void apply(QWidget* window, WindowSharingType type);
// The sharing type a window was marked with; read-only for an unmarked window.
WindowSharingType sharingType(const QWidget* window);
} // namespace CaptureProcessVisibility
