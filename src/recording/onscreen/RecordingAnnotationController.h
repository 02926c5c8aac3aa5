#pragma once
// Drawing over a running recording: a transparent overlay exactly over the recorded region
// (the recording captures it) with a live ink canvas, the small drawing toolbar and the
// shared tool, colour and board. The overlay lets every click through to the programs below
// until drawing starts: while the draw modifier is held, or latched by the heads-up
// bar's drawing button. The live ink input hears the draw modifier and gives the
// drawing its shortcuts; the last tool used is remembered, so that clearing returns to it.
#include "annotation/RGBAColor.h"
#include "editor/live/LiveAnnotationTool.h"
#include "editor/live/LiveContextMenuHost.h"
#include "editor/live/LiveToolMemory.h"
#include "liveeffects/LiveInkInput.h"
#include "platform/KeyboardEvent.h"
#include "platform/Scheduler.h"
#include "shared/ui/LiveAnnotationBackdrop.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

class AnnotationTooltip;
class CaptureChromeRegistry;
class Clipboard;
class GlobalKeyboardEvents;
class FocusableOverlayPanel;
class LiveAnnotationCanvasView;
class LiveAnnotationToolbarModel;
class PanelWindows;
class LiveAnnotationToolbar;
class Screens;
class WindowFocusGrab;

class RecordingAnnotationController final : public QObject,
                                            public LiveContextMenuHost,
                                            private LiveInkInput::Host {
public:
    // What the controller works with; each outlives it.
    struct Services {
        Screens& screens;
        PanelWindows& windows;
        WindowFocusGrab& focus;
        Scheduler& scheduler;
        GlobalKeyboardEvents& keys;
        Clipboard& clipboard;
        CaptureChromeRegistry& chrome;
        // The help text of the toolbar's buttons; none shows nothing.
        AnnotationTooltip* tooltip = nullptr;
    };

    // A tool counts as used once it has stayed selected this long.
    static constexpr double toolMemorySeconds = LiveToolMemory::settleSeconds;

    explicit RecordingAnnotationController(const Services& services, QObject* parent = nullptr);
    ~RecordingAnnotationController() override;

    // Builds the overlay and canvas over the region (global screen coordinates) and, where the
    // desktop's keys can be heard, installs the monitors. Nothing while prepared.
    void prepare(const QRectF& regionRect);
    void follow(const QRectF& regionRect);
    // Removes monitors, timer, text editing, toolbar and overlay; back to off, silently.
    void close();
    void toggleLatched();
    void setSuspended(bool suspended);
    void selectTool(LiveAnnotationTool tool);
    void selectColor(const RGBAColor& color);
    void cycleColor(bool backward) override;
    // Removes all ink and returns to the remembered drawing tool.
    void clearAll();
    void clear();
    void undo();
    void redo();
    // Records the board the owner applied, for the toolbar and the menu.
    void showBackdrop(LiveAnnotationBackdrop backdrop);
    bool hasStrokes() const;

    LiveDrawing mode() const { return mode_; }
    bool isLatched() const { return mode_ == LiveDrawing::latched; }
    bool isSuspended() const { return isSuspended_; }
    std::optional<quint32> overlayWindowID() const { return overlayWindowID_; }
    // The modifier held to draw; none turns holding off. Set before prepare.
    std::optional<ModifierFlags> drawModifier;

    std::function<std::optional<QRectF>()> hudFrameProvider;
    std::function<void()> onModeChange;
    std::function<void()> onCycleBackdrop;
    std::function<void(LiveAnnotationBackdrop)> onSetBackdrop;
    std::function<QList<LiveContextMenuEffectRow>()> effectRowsProvider;
    std::function<void(int)> onToggleEffect;

    // LiveContextMenuHost.
    std::optional<LiveContextMenuEnvironment>
    contextMenuEnvironment(LiveAnnotationCanvasView& canvas) override;
    void perform(const LiveContextMenuAction& action, LiveAnnotationCanvasView& canvas) override;
    void contextMenuDidClose(LiveAnnotationCanvasView& canvas) override;

    // The monitors' handlers, for the monitors and tests: a modifier change, and a key press
    // (true when it was consumed).
    void handleFlagsChanged(const KeyboardEvent& event);
    bool handleKeyDown(const KeyboardEvent& event);

    // What is up now, for the owner and tests.
    LiveAnnotationToolbarModel& toolbarModel() const { return *toolbarModel_; }
    FocusableOverlayPanel* overlay() const;
    LiveAnnotationCanvasView* canvas() const;
    LiveAnnotationToolbar* toolbar() const { return toolbar_.get(); }
    bool hasMonitors() const { return input_.hasMonitors(); }
    bool drawKeyHeld() const { return input_.isDrawKeyHeld(); }
    LiveAnnotationTool savedTool() const { return toolMemory_.saved(); }
    LiveAnnotationTool previousSavedTool() const { return toolMemory_.previous(); }

private:
    void setMode(LiveDrawing mode);
    void applyInteractivity();
    void updateToolbar();
    std::optional<QRectF> hudFrame() const;

    // LiveInkInput::Host: the overlay's one canvas; holding draws unless suspended; the
    // offered effects' keys.
    bool isLive() const override;
    LiveDrawing drawing() const override;
    void setDrawing(LiveDrawing drawing) override;
    std::optional<ModifierFlags> drawKey() const override { return drawModifier; }
    bool acceptsHold() const override { return !isSuspended_; }
    QList<LiveAnnotationCanvasView*> canvases() const override;
    LiveAnnotationCanvasView* keyCanvas() const override;
    void chooseTool(LiveAnnotationTool tool) override { selectTool(tool); }
    bool handleHostKey(const KeyboardEvent& event) override;

    Services services_;
    QPointer<FocusableOverlayPanel> overlay_;
    QPointer<LiveAnnotationCanvasView> canvas_;
    std::unique_ptr<LiveAnnotationToolbar> toolbar_;
    std::unique_ptr<LiveAnnotationToolbarModel> toolbarModel_;
    LiveDrawing mode_ = LiveDrawing::off;
    bool isSuspended_ = false;
    LiveInkInput input_;
    std::optional<quint32> overlayWindowID_;
    LiveToolMemory toolMemory_;
};
