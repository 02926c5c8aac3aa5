#pragma once
// The cursor, click and key effects of a recording: a click-through overlay exactly over
// the recorded region, holding the board, the dimming wash with its hole and the effects
// view, fed from the pointer's place (60 times a second), the desktop's clicks and the key
// tap. The overlay is not kept out of captures: the recording includes it, so the effects
// end up in the video. While a region is only armed, a preview controller (owned by the
// recording interface's armed previews) shows the same effects, never the keys, over the
// region overlay.
#include "platform/PointerEvent.h"
#include "platform/Scheduler.h"
#include "recording/onscreen/RecordingCameraStage.h"
#include "shared/recording/RecordingEffect.h"
#include "shared/ui/LiveAnnotationBackdrop.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class GlobalKeyboardEvents;
class GlobalPointerEvents;
class FocusableOverlayPanel;
class LiveBackdropView;
class LiveSpotlightView;
class PanelWindows;
class PreferencesStore;
class QMenu;
class PointerEffectsView;
class KeyDisplayTap;
class Screens;
class SecureInputFocus;
class WindowFocusGrab;

class RecordingEffectsController : public QObject {
public:
    // The armed bar names the same effects.
    using Effect = RecordingEffect;

    // Which effects run; one flag per effect.
    struct Options {
        bool spotlight = false;
        bool ripple = false;
        bool keyDisplay = false;
        bool dimSpotlight = false;

        bool operator[](Effect effect) const;
        bool& operator[](Effect effect);
        bool any() const { return spotlight || ripple || keyDisplay || dimSpotlight; }
        bool operator==(const Options&) const = default;
    };

    // One check item of the effects menu.
    struct MenuEntry {
        QString title;
        bool isOn = false;
        int tag = 0;
        bool operator==(const MenuEntry&) const = default;
    };

    // What the controller works with; each outlives it.
    struct Services {
        PreferencesStore& defaults;
        Screens& screens;
        PanelWindows& windows;
        WindowFocusGrab& focus;
        Scheduler& scheduler;
        GlobalPointerEvents& pointer;
        GlobalKeyboardEvents& keys;
        SecureInputFocus& secureInput;
    };

    static constexpr double followTickSeconds = 1.0 / 60.0;

    static QList<Effect> allEffects();
    // Its position among all effects; menu items carry it.
    static int tag(Effect effect);
    static QString titleKey(Effect effect);
    static QString title(Effect effect);
    static QString symbol(Effect effect);
    // Its Boolean user-defaults key, read when a recording's effects are prepared.
    static QString prefKey(Effect effect);
    // Every effect in case order; showing typed keys only in the direct channel.
    static QList<Effect> offered();
    // The offered effects that run at a stage: never the keys while a region is only armed.
    static QList<Effect> running(RecordingCameraStage stage);
    // One entry per offered effect, in order.
    static QList<MenuEntry> menuEntries(const Options& options);

    explicit RecordingEffectsController(const Services& services, QObject* parent = nullptr);
    ~RecordingEffectsController() override;

    // Builds and shows the overlay over the region (global screen coordinates) and starts the
    // effects the user defaults switch on; a second call while prepared does nothing.
    void prepare(const QRectF& regionRect, RecordingCameraStage stage);
    // Turns an offered effect on or off and keeps the choice.
    void toggle(Effect effect);
    // While paused the keys are not shown; halo, wash and rings go on.
    void setPaused(bool paused);
    bool isPaused() const { return isPaused_; }
    // Pops up one check item per offered effect, under (or above) the anchor, else at the pointer.
    void presentMenu(std::optional<QRectF> anchor);
    void cycleBackdrop();
    void setBackdrop(LiveAnnotationBackdrop backdrop);
    LiveAnnotationBackdrop backdrop() const { return backdrop_; }
    // Moves and resizes the overlay with the region.
    void follow(const QRectF& regionRect);
    // Reads the switches of the effects that run at its stage and the highlight colour
    // again, and starts or stops their sources.
    void reloadSettings();
    // Hides the overlay until shown again; the sources keep running.
    void hideOverlay();
    // Shows the overlay again, in front.
    void showOverlay();
    // Stops every source and removes the overlay; safe to repeat, and the controller can be
    // prepared again.
    void close();

    const Options& options() const { return options_; }
    RecordingCameraStage stage() const { return stage_; }
    std::optional<quint32> overlayWindowID() const { return overlayWindowID_; }
    std::function<void()> onOptionsChange;

    // What is up now, for the owner and tests.
    FocusableOverlayPanel* overlay() const;
    PointerEffectsView* effectsView() const;
    LiveSpotlightView* spotlightView() const;
    LiveBackdropView* backdropView() const;
    bool isFollowing() const { return followTimer_.isValid() && !followTimer_.isCancelled(); }
    bool hasClickMonitors() const { return clickGlobalMonitor_ || clickLocalMonitor_; }
    KeyDisplayTap* keyTap() const { return keyTap_.get(); }
    // The menu last popped up, while it is open.
    QMenu* openMenu() const;
    // The menu's top-left corner (global screen coordinates) for its height near the anchor.
    QPointF menuOrigin(const QRectF& anchor, double menuHeight) const;
    // One step of the pointer-follow timer.
    void followTick();

private:
    void applySources();
    void handleClick(const PointerEvent& event);
    QPointF overlayPoint(const QPointF& screenPoint) const;
    void toggleOption(int tag);

    Services services_;
    Options options_;
    RecordingCameraStage stage_ = RecordingCameraStage::recording;
    QPointer<FocusableOverlayPanel> overlay_;
    QPointer<PointerEffectsView> effectsView_;
    QPointer<LiveBackdropView> backdropView_;
    QPointer<LiveSpotlightView> spotlightView_;
    LiveAnnotationBackdrop backdrop_ = LiveAnnotationBackdrop::none;
    std::optional<quint32> overlayWindowID_;
    ScheduledWork followTimer_;
    std::unique_ptr<PointerMonitorToken> clickGlobalMonitor_;
    std::unique_ptr<PointerMonitorToken> clickLocalMonitor_;
    double lastClickTimestamp_ = -1;
    std::unique_ptr<KeyDisplayTap> keyTap_;
    bool isPaused_ = false;
    QPointer<QMenu> menu_;
};
