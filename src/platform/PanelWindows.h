#pragma once
// Frameless floating panels above ordinary windows: stickers, the panels that belong to a
// sticker (its chrome, the crop handles of an edit) and the read-outs above them. The
// toolkit makes and moves the windows; a backend adds what the window system needs beyond
// that: shapes, taskbar states, which window owns which. Main thread only.
#include <QPointer>
#include <QRegion>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QImage;
class QObject;
class QRect;
class QWidget;
class QWindow;

enum class PanelRole {
    // A sticker: above ordinary windows, out of the taskbar and pager, anywhere on or off
    // the screens; it takes the keyboard only while it accepts focus.
    sticker,
    // A panel that belongs to another one: never focused, owned by it, at its level and
    // kept above it.
    attached,
    // A read-out above the stickers and their panels: never focused, never hit by the pointer.
    readout,
    // A surface over the whole screen or a region of it (live ink, effects): unmanaged, with a
    // translucent backing even without a compositing manager (the caller shapes it then), the
    // keyboard only while it accepts focus and the pointer only while it does not let it through.
    overlay,
};

// Window levels, ordered like the window server's: stickers and their panels float above
// ordinary windows, a read-out one level higher; a sticker drops to the normal level while
// a modal panel is up.
namespace PanelLevel {
inline constexpr int normal = 0;
inline constexpr int sticker = 25;
inline constexpr int readout = 26;
} // namespace PanelLevel

// The dynamic property a backend keeps on a panel's window: true while other windows hide
// all of it (a window system that cannot tell never sets it). Setting it sends the window a
// dynamic-property-change event, so a view that watches its window hears of each change.
inline constexpr char coveredWindowProperty[] = "brenzaFullyCovered";

// What the backend holds of one panel.
struct PanelWindowState {
    PanelRole role = PanelRole::sticker;
    int level = PanelLevel::sticker;
    bool acceptsFocus = true;
    bool ignoresMouseEvents = false;
    // The part of the window that shows and the part that takes the pointer, in the
    // panel's own coordinates; none is the whole window.
    std::optional<QRegion> visibleShape;
    std::optional<QRegion> inputShape;
    // Gives the whole visible shape when the window system needs it again, for a panel whose
    // shape changes piece by piece (changeShape); none otherwise.
    std::function<QRegion()> visibleShapeSource;
    QWidget* owner = nullptr;
    std::vector<QWidget*> attached;
};

class PanelWindows {
public:
    PanelWindows();
    virtual ~PanelWindows();
    PanelWindows(const PanelWindows&) = delete;
    PanelWindows& operator=(const PanelWindows&) = delete;

    // Whether a compositing manager runs: panels prepared then have a translucent backing,
    // others draw opaque and shaped.
    virtual bool isCompositing() const = 0;

    // Makes a top-level widget that has not been shown a panel of the role, at the role's
    // level; a sticker accepts focus, the others never do, a read-out lets the pointer through.
    void prepare(QWidget& panel, PanelRole role);
    // Places the panel exactly where asked (Qt's global coordinates), on or off the screens.
    void setGeometry(QWidget& panel, const QRect& geometry);
    // Above ordinary windows at any level above normal; attached panels follow their owner.
    void setLevel(QWidget& panel, int level);
    // Whether the window system may give the panel the keyboard. The panel stays on screen.
    void setAcceptsFocus(QWidget& panel, bool accepts);
    // Asks for the keyboard; nothing while the panel refuses focus.
    void activate(QWidget& panel);
    // Whether pointer events pass through to what lies below. The panel stays on screen and
    // keeps the keyboard while it has it.
    void setIgnoresMouseEvents(QWidget& panel, bool ignores);
    // What shows and what takes the pointer (see PanelWindowState); set again after a resize.
    void setShape(QWidget& panel, std::optional<QRegion> visible, std::optional<QRegion> input);
    // A visible shape kept up to date piece by piece: `whole` gives all of it (set at once,
    // and again whenever the window comes on screen); each change replaces the part inside
    // `area` by `shown` (the panel's own coordinates) and leaves the rest to the window system,
    // so that a change costs what its area holds, not what the whole shape holds.
    void setShapeSource(QWidget& panel, std::function<QRegion()> whole);
    void changeShape(QWidget& panel, const QRect& area, const QRegion& shown);
    // Makes `owner` own the panel (none: nobody): the panel takes its level and stays above it.
    void attach(QWidget& panel, QWidget* owner);
    // Shows the panel without taking the keyboard, in front of the panels of its level, with
    // the panels it owns and the read-outs in front of it.
    void showInFront(QWidget& panel);
    void hideFromScreen(QWidget& panel);

    // None for widgets that were never prepared.
    const PanelWindowState* state(const QWidget& panel) const;

    // The overlay panels in the order they came to the front, the latest last: nobody but
    // their owner stacks such unmanaged windows. Panels that are gone read as null.
    std::vector<QPointer<QWidget>>& frontOrder() { return frontOrder_; }

    // What the screen shows now under `area` (the panel's own coordinates), at the panel's
    // pixel ratio: what lies beneath while the panel shows nothing there. Null where the
    // window system cannot tell.
    virtual QImage grabBeneath(QWidget& panel, const QRect& area) = 0;

protected:
    // The window system's part, called after the toolkit's.
    virtual void willShow(QWidget& panel) = 0;
    virtual void didShow(QWidget& panel) = 0;
    virtual void applyShape(QWidget& panel, const PanelWindowState& state) = 0;
    // The visible shape inside `area` becomes `shown`; outside it, it stays as applied before.
    virtual void applyShapeChange(QWidget& panel, const QRect& area, const QRegion& shown) = 0;
    virtual void applyOwner(QWidget& panel, QWidget* owner) = 0;
    virtual void requestActivation(QWidget& panel);
    // Puts the panel in front of the others of the window system.
    virtual void raise(QWidget& panel);
    // Asks the toolkit to place the window; a window system reports it there later.
    virtual void applyGeometry(QWidget& panel, const QRect& geometry);

    // Changes one flag of the live window, which stays mapped (the widget's own flag
    // change would hide it), and keeps the widget's record of its flags in step.
    static void setWindowFlag(QWidget& panel, Qt::WindowType flag, bool on);

private:
    class Watcher;

    std::vector<QPointer<QWidget>> frontOrder_;

    PanelWindowState* find(const QWidget& panel);
    // A window manager learns a shape only from a change it sees after it took the window:
    // the shape is set again each time the window comes on screen.
    void windowExposed(const QWindow* window);
    void forget(const QWidget* panel);
    void raiseOwned(QWidget& panel);

    std::map<const QWidget*, PanelWindowState> states_;
    // Watches the panels' windows; ends the connections to their destruction with this object.
    std::unique_ptr<Watcher> watcher_;
};
