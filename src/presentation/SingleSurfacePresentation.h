#pragma once
// Presentation mode on one surface: a keyable overlay panel over the pointer's screen with a
// board, a spotlight and a live ink canvas, laid out and filled from the presentation
// preferences. It draws (annotate) or lets the pointer through to the programs below
// (pass-through), answers the canvas's context menu, and while its panel holds the keyboard
// it gives the canvas its tool keys and editing commands, copy, cut and paste included.
#include "capture/live/LiveContextMenuHost.h"
#include "platform/KeyboardEvent.h"
#include "platform/Scheduler.h"
#include "shared/presentation/PresentationControlling.h"

#include <QObject>
#include <QPointer>
#include <memory>

class Clipboard;
class KeyableOverlayPanel;
class KeyboardMonitorToken;
class LiveAnnotationCanvasView;
class LiveBackdropView;
class LiveSpotlightView;
class PanelWindows;
class PreferencesStore;
class Screens;
class WindowFocusGrab;

class SingleSurfacePresentation final : public QObject,
                                        public PresentationControlling,
                                        public LiveContextMenuHost {
public:
    // What the presentation works with; each outlives it.
    struct Services {
        PreferencesStore& defaults;
        Screens& screens;
        PanelWindows& windows;
        WindowFocusGrab& focus;
        Scheduler& scheduler;
        // Copy, cut and paste of ink go by the element clipboard; this one's change count
        // tells a paste whether something newer was copied since.
        Clipboard& clipboard;
    };

    // Type size of new text and badges on the live screen, larger than the canvas's default
    // so that an audience can read it.
    static constexpr double fontSize = 28;
    // The spotlight follows the pointer at this pace.
    static constexpr double spotlightTickSeconds = 1.0 / 60.0;

    explicit SingleSurfacePresentation(const Services& services);
    ~SingleSurfacePresentation() override;

    bool isActive() const override { return !panel_.isNull(); }
    // Shows the surface on the pointer's screen, drawing when `annotating` says so (none: as
    // the stored preference says). While active, true switches to drawing; else nothing.
    void start(std::optional<bool> annotating) override;
    // Takes the surface away with all its ink.
    void stop() override;
    // Switches between drawing and pass-through; starts drawing while inactive.
    void toggleAnnotate() override;
    void setExitHotkeyName(const std::optional<QString>& name) override { exitHotkeyName_ = name; }
    void setDrawModifier(const std::optional<ModifierFlags>& modifier) override { drawModifier_ = modifier; }
    void settingsDidChange() override;
    void setScope(PresentationScope scope) override;
    void setBackdrop(LiveAnnotationBackdrop backdrop) override;
    QList<quint32> overlayWindowIDs() const override;

    // LiveContextMenuHost: the exit, pass-through, board and scope rows; tools and colours.
    std::optional<LiveContextMenuEnvironment>
    contextMenuEnvironment(LiveAnnotationCanvasView& canvas) override;
    void perform(const LiveContextMenuAction& action, LiveAnnotationCanvasView& canvas) override;

    // Whether the canvas takes the pointer (drawing) rather than letting it through.
    bool isAnnotating() const { return annotating_; }
    // The surface while active; null otherwise.
    KeyableOverlayPanel* panel() const;
    LiveAnnotationCanvasView* canvas() const;
    LiveBackdropView* backdropView() const;
    LiveSpotlightView* spotlightView() const;
    std::optional<QString> exitHotkeyName() const { return exitHotkeyName_; }
    std::optional<ModifierFlags> drawModifier() const { return drawModifier_; }

private:
    void setAnnotating(bool annotating);
    // Board, ink lifetime and spotlight as the preferences say now.
    void applyPreferences();
    void updateSpotlight();
    // A key the canvas acts on while the panel holds the keyboard; false lets it go on.
    bool handleKeyDown(const KeyboardEvent& event);

    Services services_;
    QPointer<KeyableOverlayPanel> panel_;
    QPointer<LiveAnnotationCanvasView> canvas_;
    QPointer<LiveBackdropView> backdrop_;
    QPointer<LiveSpotlightView> spotlight_;
    bool annotating_ = false;
    std::unique_ptr<KeyboardMonitorToken> keyMonitor_;
    ScheduledWork spotlightTimer_;
    std::optional<QString> exitHotkeyName_;
    std::optional<ModifierFlags> drawModifier_;
};
