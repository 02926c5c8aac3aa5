#pragma once
#include "screen/CaptureChromeWindow.h"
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
    // Takes a new content widget, for a window kept hidden from an earlier session whose
    // content has gone: filling it, as a new window's would, with the sharing type none.
    void setContent(QWidget* content);
    // Lets go of the content widget, hidden and without a parent, for the caller to delete.
    QWidget* takeContent();
    // Whether the window can serve a new session on `screen`: hidden, its content gone and
    // its screen's rectangle unchanged.
    bool isReusableOn(const QScreen* screen) const;
    quint32 windowNumber();

    void setSharingType(WindowSharingType type) { CaptureProcessVisibility::apply(this, type); }
    WindowSharingType sharingType() const { return CaptureProcessVisibility::sharingType(this); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void adopt(QWidget* content);

    QPointer<QScreen> screen_;
    QPointer<QWidget> content_;
};
