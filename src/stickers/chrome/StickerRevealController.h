#pragma once
// When a sticker's chrome shows and hides, and how a fully transparent sticker (opacity at
// most 0.0001) lets clicks through yet stays in reach: holding Ctrl (the design's command)
// or resting the pointer on its chrome reveals it, it then takes clicks and shows its ring
// (the session's reveal flag). The window controller forwards the session's and the
// chrome's callbacks to the members below. Main thread; delays on the scheduler.
#include "platform/KeyboardEvent.h"
#include "platform/KeyboardMonitorToken.h"
#include "platform/PointerEvent.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QRectF>
#include <functional>
#include <memory>

class GlobalPointerEvents;
class StickerPanel;
class StickerSessionController;
class StickerChromeSurface;
class Screens;

class StickerRevealController final : public QObject {
    Q_OBJECT

public:
    // The chrome hides this long after the latest transient reveal.
    static constexpr double hideDelaySeconds = 1.0;
    // A chrome alpha at most this counts as hidden.
    static constexpr double hiddenChromeAlpha = 0.001;

    using KeyMonitorInstaller = std::function<std::unique_ptr<KeyboardMonitorToken>(
        quint64 mask, std::function<void(const KeyboardEvent&)> handler)>;

    // Every reference must outlive the controller.
    StickerRevealController(StickerSessionController& session, StickerPanel& panel,
                            StickerChromeSurface& chrome, Scheduler& scheduler, const Screens& screens,
                            GlobalPointerEvents& pointerEvents, QObject* parent = nullptr);
    ~StickerRevealController() override;

    // In-place editing: the sticker always takes the pointer and shows no chrome reveal.
    std::function<bool()> isEditing;
    // The modifiers held now; Qt's view of the keyboard unless a test sets it.
    std::function<ModifierFlags()> currentModifierFlags;
    // Modifier changes inside the program and, where the build allows, on the whole desktop
    // (which reports modifiers only). The program's monitors unless a test sets them.
    KeyMonitorInstaller localModifierMonitorInstaller;
    KeyMonitorInstaller globalModifierMonitorInstaller;

    // Chrome.
    void repositionControlsIfNeeded();
    void scheduleControlsHide();
    void revealControlsTransiently();
    void updateChromeReveal(double alpha);
    void hideTransientUIIfPointerOutside();
    bool hasPendingHide() const {
        return hideControlsTask_.isValid() && !hideControlsTask_.isCancelled() && !hideControlsTask_.hasRun();
    }

    // From the chrome overlay.
    void chromePointerMoved() { updateChromeReveal(1); }
    void chromePointerPresenceChanged(bool inside);
    void chromeDragStateChanged(bool active);
    bool pointerOnControls() const { return pointerOnControls_; }
    bool chromeDragActive() const { return chromeDragActive_; }

    // From the session.
    void opacityDidChange(double opacity);
    void transformAnimationWillStart();
    void transformAnimationDidFinish() { scheduleControlsHide(); }

    // Transparent reveal and passthrough.
    void syncTransparentRevealState(double opacity);
    // Also keeps the panel's content opacity at the session's, opaque while revealed.
    void updateMouseEventPassthrough(double opacity);
    void updateCommandTransparentReveal(ModifierFlags flags);
    void handleTransparentStickerPointerHover(const QPointF& screenLocation);
    bool pointerInsideTransparentSticker() const { return pointerInsideTransparentSticker_; }

    void installPointerHoverMonitor();
    void removePointerHoverMonitor();
    bool hasPointerHoverMonitor() const { return globalHoverMonitor_ || localHoverMonitor_; }
    void installCommandRevealMonitor();
    void removeCommandRevealMonitor();
    bool hasCommandRevealMonitor() const { return localRevealMonitor_ || globalRevealMonitor_; }

    // Editing in place begins: no pending hide, no chrome.
    void hideControlsForEditing();
    // The closing sticker's part: the pending hide, the chrome, the zoom read-out, the monitors.
    void tearDown();

private:
    bool editing() const { return isEditing && isEditing(); }
    void cancelHide();

    StickerSessionController& session_;
    StickerPanel& panel_;
    StickerChromeSurface& chrome_;
    Scheduler& scheduler_;
    const Screens& screens_;
    GlobalPointerEvents& pointerEvents_;

    ScheduledWork hideControlsTask_;
    bool pointerOnControls_ = false;
    bool chromeDragActive_ = false;
    bool pointerInsideTransparentSticker_ = false;
    std::unique_ptr<PointerMonitorToken> globalHoverMonitor_;
    std::unique_ptr<PointerMonitorToken> localHoverMonitor_;
    std::unique_ptr<KeyboardMonitorToken> localRevealMonitor_;
    std::unique_ptr<KeyboardMonitorToken> globalRevealMonitor_;
};
