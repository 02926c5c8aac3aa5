#pragma once
// Presentation mode: drawing and pointing on the live screen of one display or of all of
// them. The controller owns a surface per presented display and the toolbar's model, runs
// the input modes (pass-through, latched drawing, drawing while the draw modifier is held),
// follows the presented scope and the display arrangement, and announces every change of
// its state (onStateChange, then PresentationControlling::didChangeNotification).
#include "editor/live/LiveContextMenuHost.h"
#include "editor/live/LiveToolMemory.h"
#include "liveeffects/LiveInkInput.h"
#include "platform/ModifierFlags.h"
#include "platform/Scheduler.h"
#include "platform/Screens.h"
#include "presentation/PresentationToolbarModel.h"
#include "shared/presentation/PresentationControlling.h"
#include "shared/presentation/PresentationEffect.h"

#include <QObject>
#include <QPointer>
#include <map>
#include <memory>
#include <optional>

class AnnotationTooltip;
class CaptureChromeRegistry;
class CaptureDisplays;
class Clipboard;
class GlobalKeyboardEvents;
class GlobalPointerEvents;
class LiveContextMenuPresenter;
class PresentationToolbar;
class QMenu;
class NotificationCenter;
class PanelWindows;
class PreferencesStore;
class PresentationEffectsCoordinator;
class PresentationFrameIndicator;
class PresentationMagnifier;
class PresentationSurface;
class FocusableOverlayPanel;
class LiveAnnotationCanvasView;
class QAction;
class QImage;
class Scheduler;
class SecureInputFocus;
class WindowFocusGrab;
class WindowServer;

class PresentationController final : public QObject,
                                     public PresentationControlling,
                                     public LiveContextMenuHost,
                                     private LiveInkInput::Host {
    Q_OBJECT
public:
    // What the controller works with; each outlives it.
    struct Services {
        PreferencesStore& defaults;
        Screens& screens;
        PanelWindows& windows;
        WindowFocusGrab& focus;
        Scheduler& scheduler;
        NotificationCenter& notifications;
        // The desktop's keys and clicks: hold-to-draw, its tap, and the keys while drawing.
        GlobalKeyboardEvents& keys;
        GlobalPointerEvents& pointers;
        // Copy, cut and paste of ink go by the element clipboard; this one's change count
        // tells a paste whether something newer was copied since.
        Clipboard& clipboard;
        // Whether typed characters may show in the key display (not in a password field).
        SecureInputFocus& secureInput;
        // Our panels kept out of our own grabs.
        CaptureChromeRegistry& chrome;
        // The toolbar's help text; none shows nothing.
        AnnotationTooltip* tooltip = nullptr;
    };

    // Type size of new text and badges, larger than the canvas's own so an audience reads it.
    static constexpr double fontSize = 28;

    explicit PresentationController(const Services& services, QObject* parent = nullptr);
    ~PresentationController() override;

    // The screen's pixels, for snapshots and the magnifier's lens; each outlives the
    // controller. Until they are set, snapshots with the screen fail and the lens stays empty.
    struct ScreenPixels {
        CaptureDisplays& displays;
        WindowServer& windowServer;
    };
    void setScreenPixels(const ScreenPixels& pixels);

    // PresentationControlling.
    bool isActive() const override { return isActive_; }
    // Turns presentation mode on (drawing when `annotating` says so, else as stored); while
    // on, true switches to drawing and anything else does nothing.
    void start(std::optional<bool> annotating) override;
    // Turns it off; all ink goes. The stored magnifier choice stays for the next start.
    void stop() override;
    // Latched drawing from pass-through, pass-through from either drawing mode; starts
    // drawing while off.
    void toggleAnnotate() override;
    void setExitHotkeyName(const std::optional<QString>& name) override;
    void setDrawModifier(const std::optional<ModifierFlags>& modifier) override { drawModifier_ = modifier; }
    void settingsDidChange() override;
    // Stores the scope; while on, presents the screens it covers now.
    void setScope(PresentationScope scope) override;
    void setBackdrop(LiveAnnotationBackdrop backdrop) override;
    QList<quint32> overlayWindowIDs() const override;

    void toggle();
    void toggleScope();

    // Drawing actions shared by the toolbar, the keys and the menus.
    // The tool on every canvas, and drawing from pass-through.
    void selectTool(LiveAnnotationTool tool);
    // Sets, stores and applies a colour (a colour outside the palette is not stored).
    void selectColor(const RGBAColor& color);
    // The next (or previous) palette colour; the first one after a custom colour.
    void cycleColor(bool backward) override;
    // None, whiteboard, blackboard, none; dim goes to the whiteboard.
    void cycleBackdrop();
    void toggleMagnifier();
    // Flips an offered effect's stored switch and brings the effects in line.
    void toggleEffect(PresentationEffect effect);
    // On the canvas under the pointer.
    void undo();
    void redo();
    // All ink of every surface, one undo step on each; the eraser gives way to the tool
    // used before it.
    void clearAll();
    // The display under the pointer (else the first presented) as a PNG through onSnapshot,
    // with a notice: with the screen below the ink (the surfaces and the lens kept, our other
    // windows left out) or the ink alone on a transparent background.
    void saveSnapshot(bool withBackground);
    // The two kinds of snapshot as a menu, hanging under the control's frame (global screen
    // coordinates) or standing above it where it does not fit; at the pointer without one.
    void presentSnapshotMenu(const std::optional<QRectF>& anchor);
    // A snapshot menu item: with the screen for the first.
    void snapshotItem(const QAction& item);
    static constexpr double snapshotNoticeSeconds = 1.6;
    // The open lens, if any.
    PresentationMagnifier* magnifier() const { return magnifier_.get(); }
    // A tool stays chosen (and is stored) once it has been selected this long.
    static constexpr double toolSaveDelaySeconds = LiveToolMemory::settleSeconds;
    // The longest press of the draw modifier that counts as a tap.
    static constexpr double tapSeconds = LiveInkInput::tapSeconds;

    // The modifier and key handlers of the monitors. A key handled returns true; only keys
    // typed into a surface are then swallowed (keys of other programs still reach them).
    void handleFlagsChanged(const KeyboardEvent& event);
    bool handleKeyDown(const KeyboardEvent& event);
    bool isDrawKeyHeld() const { return input_.isDrawKeyHeld(); }

    // LiveContextMenuHost: what a canvas's menu offers while drawing, the host's actions,
    // and the draw modifier's state brought up to date once the menu is gone.
    std::optional<LiveContextMenuEnvironment>
    contextMenuEnvironment(LiveAnnotationCanvasView& canvas) override;
    void perform(const LiveContextMenuAction& action, LiveAnnotationCanvasView& canvas) override;
    void contextMenuDidClose(LiveAnnotationCanvasView& canvas) override;
    // The toolbar's effects menu, next to the button (at the pointer without one).
    void presentEffectsMenu(std::optional<QRectF> anchor);
    // The top-left corner of a menu of that height opening at an anchor: 4 points under it
    // where the anchor's screen has room, else 4 points above it.
    static QPointF menuOrigin(const QRectF& anchor, double menuHeight,
                              const QList<ScreenDescription>& screens);
    // The toolbar while presentation mode is on.
    PresentationToolbar* toolbar() const;
    // The screen the toolbar shows on: the pointer's when presented, else the first presented.
    std::optional<ScreenDescription> toolbarScreen() const;

    // The status menu item's title key: stop while on, start while off.
    QString menuTitleKey() const;

    LiveDrawing mode() const { return mode_; }
    std::optional<ModifierFlags> drawModifier() const { return drawModifier_; }
    std::optional<QString> exitHotkeyName() const { return exitHotkeyName_; }
    PresentationToolbarModel& toolbarModel() { return toolbarModel_; }
    // The cursor, spotlight, click and key effects on the surfaces; made on first use.
    PresentationEffectsCoordinator& effects();
    // The surfaces in display order.
    QList<PresentationSurface*> orderedSurfaces() const;
    PresentationSurface* surface(quint32 displayID) const;
    // The frame shown round a presented display while drawing.
    PresentationFrameIndicator* frameIndicator(quint32 displayID) const;
    std::optional<quint32> presentedDisplayID() const { return presentedDisplayID_; }

    // The screens presentation mode covers now, in the system's order.
    QList<ScreenDescription> presentedScreens() const;
    // The screen under the pointer (a point on a right or top edge is beyond it), else the
    // main screen, else the first; none without screens.
    std::optional<ScreenDescription> pointerScreen() const;
    // The canvas keys and menus act on: the one under the pointer, else the first.
    LiveAnnotationCanvasView* canvasWithPointer() const;

private:
    void setMode(LiveDrawing mode);
    void setMagnifier(bool on, bool persist);
    // Surfaces for the presented screens: kept ones keep their ink and follow a new frame.
    void rebuildSurfaces();
    void applyInteractivity();
    void applyBackdrop(LiveAnnotationBackdrop backdrop);
    // Tool, colour, ink lifetime and type size on every canvas.
    void applyCanvasSettings();
    bool isInteractive() const;
    void refreshHasInk();
    void screensDidChange();
    void startObservingScreens();
    void stopObservingScreens();
    void announceChange();
    std::optional<quint32> pointerDisplayID() const;
    // Sets the tool everywhere and restarts the wait before it is saved.
    void applyTool(LiveAnnotationTool tool);

    // LiveInkInput::Host: every surface's canvas, the keys on the one under the pointer, the
    // tap, and the snapshot, magnifier, board and effect keys.
    bool isLive() const override { return isActive_; }
    LiveDrawing drawing() const override;
    void setDrawing(LiveDrawing drawing) override;
    std::optional<ModifierFlags> drawKey() const override { return drawModifier_; }
    QList<LiveAnnotationCanvasView*> canvases() const override;
    LiveAnnotationCanvasView* keyCanvas() const override { return canvasWithPointer(); }
    void chooseTool(LiveAnnotationTool tool) override { applyTool(tool); }
    void inkDidChange() override { refreshHasInk(); }
    bool handleHostKey(const KeyboardEvent& event) override;
    // Whether a key typed into our own windows was typed into a surface.
    bool ownsKeyEvent() const override;
    // Encodes off the main thread, then hands the PNG on and shows the notice.
    static void deliverSnapshot(const QPointer<PresentationController>& controller, const QImage& image);
    QPoint snapshotMenuPosition(const QSize& menuSize, const std::optional<QRectF>& anchor) const;
    // The lens follows the display arrangement and the presented scope.
    void replaceMagnifier();
    void tearDown(PresentationSurface& surface);
    void close(PresentationFrameIndicator& frame);
    void retire(FocusableOverlayPanel* panel);
    // The effects re-read from the preferences; the toolbar shows whether any is on.
    void refreshEffects();
    void showToolbar();
    // What the canvas and toolbar menus offer while presentation mode is on.
    LiveContextMenuEnvironment menuEnvironment() const;
    void closeToolbar();
    // The toolbar's right-click menu, in every mode.
    void presentToolbarMenu(const QPointF& point);
    // Opens the menu (modal) beside the anchor, or at the pointer without one.
    void popUp(QMenu& menu, std::optional<QRectF> anchor);
    // After a change of scope or screens: a toolbar whose screen is no longer presented moves
    // to the first presented one.
    void keepToolbarOnPresentedScreens();
    // The panel is kept within its screen after the screens changed.
    void refitToolbar();

    Services services_;
    bool isActive_ = false;
    LiveDrawing mode_ = LiveDrawing::off;
    std::optional<ModifierFlags> drawModifier_;
    std::optional<QString> exitHotkeyName_;
    std::map<quint32, std::unique_ptr<PresentationSurface>> surfaces_;
    std::optional<quint32> presentedDisplayID_;
    std::map<quint32, std::unique_ptr<PresentationFrameIndicator>> frames_;
    PresentationToolbarModel toolbarModel_;
    // Present while the magnifier is switched on.
    std::unique_ptr<PresentationMagnifier> magnifier_;
    std::optional<ScreenPixels> pixels_;
    std::unique_ptr<QObject> screenObserver_;
    // Panels of torn-down surfaces waiting for the event loop to delete them.
    QList<QPointer<FocusableOverlayPanel>> retiring_;
    // The last tool that stayed chosen (a start restores the stored one), and the one before.
    LiveToolMemory toolMemory_;
    LiveInkInput input_;
    std::unique_ptr<PresentationEffectsCoordinator> effects_;
    QPointer<PresentationToolbar> toolbar_;
    // Keeps the toolbar's menu alive while it is open.
    std::unique_ptr<LiveContextMenuPresenter> toolbarMenuPresenter_;
};
