#pragma once
// The panel that carries live ink over other programs: an unmanaged, frameless window with a
// translucent backing, shown without taking the keyboard, that takes it when clicked only
// while the host allows it, and gives it back without leaving the screen. The hosts (a
// recording's drawing overlay, the surfaces of presentation mode) set its level, whether the
// pointer passes through it, and what it shows.
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class PaintedShape;
class PanelWindows;
class WindowFocusGrab;

class FocusableOverlayPanel : public QWidget {
public:
    // `contentRect` in Qt's global coordinates. `windows` and `focus` outlive the panel.
    FocusableOverlayPanel(const QRect& contentRect, PanelWindows& windows, WindowFocusGrab& focus);
    ~FocusableOverlayPanel() override;

    // Whether the panel may take the keyboard: a click on it takes it only while true. A
    // panel that holds the keyboard keeps it when this turns false.
    bool takesFocus() const { return takesFocus_; }
    void setTakesFocus(bool takes);
    // Whether this panel holds the keyboard now.
    bool holdsFocus() const;
    // Asks for the keyboard as a click does: false while the panel may not or cannot have it.
    bool requestFocus();
    // Gives the keyboard back while the panel stays on screen, where it is.
    void releaseFocus();
    // The same for any of our windows: focus goes back to the window that had it, else to the
    // pointer's window. Nothing happens to a window that does not hold the keyboard.
    static void handOffFocus(QWidget& window, WindowFocusGrab& focus);

    // The view the panel shows (the live canvas), in front of the layers, covering the panel
    // and resized with it; the panel owns it and deletes a replaced one later. Null removes it.
    void setContentView(QWidget* view);
    QWidget* contentView() const { return content_; }
    // A view covering the panel behind the content view and in front of earlier layers
    // (boards, spotlight, effects, from the bottom); the panel owns it. A board or spotlight
    // learns whether translucency shows, and an opaque board fills the shape.
    void addLayer(QWidget* layer);

    // Stacking level (WindowLevels); panels of a higher level stay in front of ours of lower
    // ones, restacked each time one comes on screen.
    qint64 level() const { return level_; }
    void setLevel(qint64 level);
    // Whether the pointer passes through to the windows below. The window stays mapped.
    bool ignoresMouseEvents() const;
    void setIgnoresMouseEvents(bool ignores);
    // Without a compositing manager the window is cut to what it paints; an opaque board
    // fills it, and nothing needs reading.
    void setPaintsOpaque(bool opaque);
    bool isShaped() const { return shape_ != nullptr; }
    // Whether a shaped panel that takes the pointer holds it (so that a stroke can start
    // anywhere on it); a panel of buttons lets it go to the windows around it. On by default.
    void setHoldsPointerWhileShaped(bool holds);
    // The shape shown without a compositing manager; none with one.
    std::optional<QRegion> paintedShape() const;
    // Marks a window of ours that is no such panel as a panel of buttons (a recording's bars):
    // a shaped panel holding the pointer lets go of it over the window, so that the window's
    // first click reaches it, and holds it again once the pointer has left the window.
    static void markAsButtonPanel(QWidget& window);

    // Shows the panel without taking the keyboard, in front of ours of its level and below
    // ours of higher levels.
    void showInFront();
    void hideFromScreen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class ButtonPanelWatcher;

    void restack() const;
    // The panels sharing this one's window system, in the order they came to the front.
    std::vector<FocusableOverlayPanel*> orderedPanels() const;
    // Without a compositing manager the window takes the pointer only where it shows ink (a
    // shaped window's input lies within its shape): while it takes the pointer it holds it,
    // so that a stroke can start anywhere on it.
    void holdPointerWhileShaped();
    void letGoOfPointer();
    // Whether one of our visible panels of buttons lies under the point (Qt's global
    // coordinates): a panel that does not hold the pointer at this level or above, or a window
    // marked as one.
    bool isOverButtonPanel(const QPoint& global) const;
    // Every shaped panel that takes the pointer holds it again.
    void reclaimPointer() const;

    PanelWindows& windows_;
    WindowFocusGrab& focus_;
    bool takesFocus_ = true;
    qint64 level_;
    QPointer<QWidget> content_;
    std::vector<QPointer<QWidget>> layers_;
    std::unique_ptr<PaintedShape> shape_;
    bool holdsPointer_ = true;
};
