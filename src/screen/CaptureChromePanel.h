#pragma once
#include "screen/CaptureChromeWindow.h"
#include "shared/ui/CaptureProcessVisibility.h"

#include <QWidget>

class CaptureChromeRegistry;

// The panel of the floating capture chrome: frameless, on top, never taking focus.
// Its sharing type is read from the setting when it is created and kept; panels
// with no sharing are hidden around our own display grabs.
class CaptureChromePanel : public QWidget, public CaptureChromeWindow {
    Q_OBJECT
public:
    explicit CaptureChromePanel(CaptureChromeRegistry& chrome, QWidget* parent = nullptr);

    WindowSharingType sharingType() const { return sharingType_; }

private:
    WindowSharingType sharingType_;
};
