#pragma once
#include "stickers/panel/StickerFocusGate.h"

#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <QWidget>
#include <optional>

class PanelWindows;
class StickerContentHost;
class Screens;

// The window of one sticker: a frameless panel above ordinary windows that may sit
// anywhere on or off the screens, never becomes the main window and takes the keyboard
// only when the user asked for it. Its focus gate, closed, keeps the window system
// from handing it the keyboard passively; a left or right click inside opens it and gives
// the panel focus. Its frame is the sticker's own rectangle; where a compositing manager
// runs, the window is larger by a margin that holds the shadow and lets the pointer through.
class StickerPanel final : public QWidget {
    Q_OBJECT

public:
    // Placed at `frame` (global screen coordinates), not shown. The services must outlive it.
    StickerPanel(PanelWindows& windows, Screens& screens, const QRectF& frame);
    ~StickerPanel() override;

    // The focus gate: closed, the panel refuses the keyboard; the window system is told
    // with each change.
    const StickerFocusGate& focusGate() const { return focusGate_; }
    bool takesFocus() const { return focusGate_.takesFocus(); }
    bool canBecomeMain() const { return false; }
    void suppressPassiveFocusRestoration();
    // Closes the gate only when `isVisible`; otherwise leaves it as it is.
    void suppressPassiveFocusRestoration(bool isVisible);
    void allowUserInitiatedFocus();
    // Opens the gate of the sticker panel that holds the widget; any other window is left alone.
    static void allowUserInitiatedFocusIfNeeded(QWidget* widget);

    // Global screen coordinates; exactly as asked, on or off the screens, at least 1 x 1,
    // in whole points.
    QRectF frame() const;
    void setFrame(const QRectF& frame);
    void setFrameOrigin(const QPointF& origin);

    int level() const;
    void setLevel(int level);
    bool ignoresMouseEvents() const;
    void setIgnoresMouseEvents(bool ignores);
    // The opacity at which the content shows. Without a compositing manager the content
    // shows opaque unless fully transparent; fully transparent, the panel shows nothing and
    // lets the pointer through.
    double contentOpacity() const { return contentOpacity_; }
    void setContentOpacity(double opacity);
    // Shadows show only where a compositing manager runs.
    bool hasShadow() const { return hasShadow_; }
    void setHasShadow(bool hasShadow);
    // The margin around the frame that holds the shadow, in points.
    int shadowMargin() const { return margin_; }
    // Without a compositing manager, the window shows only this outline (content points)
    // while it is set, in place of the content's rounded rectangle: a picture turning in a
    // window grown to hold it shows nothing around it.
    void setContentOutline(const std::optional<QPolygonF>& outline);

    // Shows the panel without taking the keyboard, in front of the other stickers.
    void showInFront();
    // Also asks for the keyboard, unless the gate is closed.
    void activateInFront();
    void hideFromScreen();
    bool isFocusedWindow() const { return isActiveWindow(); }

    // Panels that belong to the sticker (chrome, crop handles): at its level, above it.
    void addChildWindow(QWidget& child);
    void removeChildWindow(QWidget& child);

    StickerContentHost& hostWidget() const { return *hostWidget_; }
    PanelWindows& windows() const { return windows_; }

signals:
    // Moved or resized, by code or by the window system.
    void frameChanged();
    void gainedFocus();
    void lostFocus();
    // The panel is closing (before it hides).
    void willClose();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Forgets the request once a later report has the window where it was asked.
    void settleRequestedGeometry();
    QRect contentRect() const;
    void updateShape();
    void applyContentOpacity();

    PanelWindows& windows_;
    Screens& screens_;
    StickerContentHost* hostWidget_ = nullptr;
    bool translucent_ = false;
    int margin_ = 0;
    // The geometry last asked for, until the window system reports the window there: its
    // reports of earlier requests arrive late, and read back they would undo quick
    // successive moves (arrow keys held) and send the chrome after a stale frame.
    std::optional<QRect> requestedGeometry_;
    bool applyingGeometry_ = false;
    StickerFocusGate focusGate_;
    double contentOpacity_ = 1;
    // Without a compositing manager: what lay beneath while the panel was clear, shown in
    // place of the see-through a revealed clear sticker has with one.
    QImage beneath_;
    bool hasShadow_ = true;
    std::optional<QPolygonF> contentOutline_;
};
