#pragma once
#include "capture/screen/CaptureChromeWindow.h"
#include "shared/ui/CaptureProcessVisibility.h"

#include <QPointer>
#include <QScreen>
#include <QWidget>

// The full-screen window of one display during a region session: frameless and
// override-redirect (on every workspace, above everything, no window manager), covering
// its screen's rectangle, with mouse tracking, the crosshair and no input method. It
// holds one content widget (the selection overlay) filling it. The window manager gives
// it no focus; the session gives it focus and grabs through WindowFocusGrab.
class OverlayWindow final : public QWidget, public CaptureChromeWindow {
    Q_OBJECT
public:
    // Takes `content` as its child. The sharing type starts as none (capture chrome kept
    // out of our own grabs) until the session settles it.
    OverlayWindow(QScreen* screen, QWidget* content);
    ~OverlayWindow() override;

    QScreen* overlayScreen() const { return screen_; }
    QWidget* content() const { return content_; }
    quint32 windowNumber();

    void setSharingType(WindowSharingType type) { CaptureProcessVisibility::apply(this, type); }
    WindowSharingType sharingType() const { return CaptureProcessVisibility::sharingType(this); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QScreen> screen_;
    QPointer<QWidget> content_;
};
