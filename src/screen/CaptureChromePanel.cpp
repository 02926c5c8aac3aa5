#include "screen/CaptureChromePanel.h"

#include "screen/CaptureChromeRegistry.h"

CaptureChromePanel::CaptureChromePanel(CaptureChromeRegistry& chrome, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      sharingType_(CaptureProcessVisibility::settledChromeSharingType()) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Panels are often deleted later, possibly after the registry: its entry drops out by
    // itself once the panel is gone, so the panel keeps no reference to it.
    chrome.add(this, sharingType_);
}
