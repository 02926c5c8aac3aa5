#include "capture/screen/CaptureChromePanel.h"

#include "capture/screen/CaptureChromeRegistry.h"

CaptureChromePanel::CaptureChromePanel(QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      sharingType_(CaptureProcessVisibility::settledChromeSharingType()) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    CaptureChromeRegistry::shared().add(this, sharingType_);
}

CaptureChromePanel::~CaptureChromePanel() {
    CaptureChromeRegistry::shared().remove(this);
}
