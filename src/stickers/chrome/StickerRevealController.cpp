#include "stickers/chrome/StickerRevealController.h"

#include "platform/GlobalPointerEvents.h"
#include "platform/KeyTable.h"
#include "platform/Screens.h"
#include "shared/hotkeys/GlobalKeyboardMonitor.h"
#include "shared/hotkeys/LocalKeyboardMonitor.h"
#include "stickers/chrome/StickerChromeSurface.h"
#include "stickers/model/StickerRanges.h"
#include "stickers/panel/StickerPanel.h"
#include "stickers/session/StickerSessionController.h"

#include <QGuiApplication>
#include <QPointer>

StickerRevealController::StickerRevealController(StickerSessionController& session, StickerPanel& panel,
                                                 StickerChromeSurface& chrome, Scheduler& scheduler,
                                                 const Screens& screens, GlobalPointerEvents& pointerEvents,
                                                 QObject* parent)
    : QObject(parent), session_(session), panel_(panel), chrome_(chrome), scheduler_(scheduler),
      screens_(screens), pointerEvents_(pointerEvents) {
    currentModifierFlags = [] {
        return KeyTable::modifierFlagsFromQt(QGuiApplication::queryKeyboardModifiers());
    };
    localModifierMonitorInstaller = [](quint64 mask, std::function<void(const KeyboardEvent&)> handler) {
        return LocalKeyboardMonitor::install(
            mask, [handler = std::move(handler)](const KeyboardEvent& event) -> std::optional<KeyboardEvent> {
                handler(event);
                return event;
            });
    };
    globalModifierMonitorInstaller = [](quint64 mask, std::function<void(const KeyboardEvent&)> handler) {
        return GlobalKeyboardMonitor::install(mask, std::move(handler));
    };
}

// The session may already be gone: only this controller's own work and monitors end here.
StickerRevealController::~StickerRevealController() {
    cancelHide();
    removePointerHoverMonitor();
    localRevealMonitor_.reset();
    globalRevealMonitor_.reset();
}

void StickerRevealController::hideControlsForEditing() {
    cancelHide();
    chrome_.hide();
}

void StickerRevealController::cancelHide() {
    hideControlsTask_.cancel();
    hideControlsTask_ = ScheduledWork();
}

// Chrome

void StickerRevealController::repositionControlsIfNeeded() {
    if (session_.isAnimatingTransform() || !chrome_.isVisible())
        return;
    chrome_.layout(panel_.frame());
}

void StickerRevealController::scheduleControlsHide() {
    cancelHide();
    QPointer<StickerRevealController> self(this);
    auto task = std::make_shared<ScheduledWork>();
    *task = scheduler_.schedule(hideDelaySeconds, [self, task] {
        if (!self || task->isCancelled() || self->pointerOnControls_ || self->chromeDragActive_)
            return;
        self->chrome_.hide();
    });
    hideControlsTask_ = *task;
}

void StickerRevealController::revealControlsTransiently() {
    if (session_.isAnimatingTransform()) {
        cancelHide();
        chrome_.hide();
        return;
    }
    cancelHide();
    chrome_.reveal(panel_.frame());
    scheduleControlsHide();
}

void StickerRevealController::updateChromeReveal(double alpha) {
    if (editing())
        return;
    cancelHide();
    if (session_.isAnimatingTransform()) {
        chrome_.hide();
        return;
    }
    if (alpha <= hiddenChromeAlpha) {
        if (!pointerOnControls_)
            chrome_.hide();
        return;
    }
    chrome_.setRevealAlpha(alpha, panel_.frame());
}

void StickerRevealController::hideTransientUIIfPointerOutside() {
    if (chromeDragActive_)
        return;
    if (chrome_.interactionFrame(panel_.frame()).contains(screens_.pointerLocation()))
        return;
    cancelHide();
    chrome_.hide();
    session_.dismissZoomReadout();
    pointerInsideTransparentSticker_ = false;
}

void StickerRevealController::chromePointerPresenceChanged(bool inside) {
    pointerOnControls_ = inside;
    updateCommandTransparentReveal(currentModifierFlags ? currentModifierFlags() : ModifierFlags{});
    if (inside)
        updateChromeReveal(1);
    else
        hideTransientUIIfPointerOutside();
}

void StickerRevealController::chromeDragStateChanged(bool active) {
    chromeDragActive_ = active;
    if (!active)
        hideTransientUIIfPointerOutside();
}

void StickerRevealController::transformAnimationWillStart() {
    cancelHide();
    session_.dismissZoomReadout();
    chrome_.hide();
}

// Transparent reveal and passthrough

void StickerRevealController::opacityDidChange(double opacity) {
    syncTransparentRevealState(opacity);
    updateMouseEventPassthrough(opacity);
}

void StickerRevealController::syncTransparentRevealState(double opacity) {
    if (StickerOpacityRange::isFullyTransparent(opacity))
        updateCommandTransparentReveal(currentModifierFlags ? currentModifierFlags() : ModifierFlags{});
    else
        session_.setCommandRevealingTransparentSticker(false);
}

void StickerRevealController::updateCommandTransparentReveal(ModifierFlags flags) {
    const double opacity = session_.opacity();
    if (!StickerOpacityRange::isFullyTransparent(opacity)) {
        session_.setCommandRevealingTransparentSticker(false);
        return;
    }
    const bool reveal = flags.heldModifiers().contains(ModifierFlags::command()) || pointerOnControls_;
    if (reveal == session_.isCommandRevealingTransparentSticker())
        return;
    session_.setCommandRevealingTransparentSticker(reveal);
    updateMouseEventPassthrough(opacity);
    if (reveal)
        revealControlsTransiently();
    else
        hideTransientUIIfPointerOutside();
}

void StickerRevealController::updateMouseEventPassthrough(double opacity) {
    // Opaque while the ring shows, so that it can be seen and, without a compositing
    // manager, so that the panel is shaped to take the pointer again.
    panel_.setContentOpacity(StickerTransparentRevealPolicy::hostViewOpacity(
        opacity, session_.isCommandRevealingTransparentSticker()));
    if (editing()) {
        panel_.setIgnoresMouseEvents(false);
        return;
    }
    const bool passthrough =
        StickerOpacityRange::isFullyTransparent(opacity) && !session_.isCommandRevealingTransparentSticker();
    panel_.setIgnoresMouseEvents(passthrough);
    if (passthrough) {
        installPointerHoverMonitor();
    } else {
        removePointerHoverMonitor();
        pointerInsideTransparentSticker_ = false;
    }
}

void StickerRevealController::installPointerHoverMonitor() {
    if (globalHoverMonitor_)
        return;
    QPointer<StickerRevealController> self(this);
    // While the window lets the pointer through, moves over it reach only the global monitor.
    globalHoverMonitor_ =
        pointerEvents_.addGlobalMonitor(PointerEventMask::mouseMoved, [self](const PointerEvent& event) {
            if (self)
                self->handleTransparentStickerPointerHover(event.location);
        });
    localHoverMonitor_ =
        pointerEvents_.addLocalMonitor(PointerEventMask::mouseMoved, [self](const PointerEvent& event) {
            if (self)
                self->handleTransparentStickerPointerHover(event.location);
            return false;
        });
}

void StickerRevealController::removePointerHoverMonitor() {
    globalHoverMonitor_.reset();
    localHoverMonitor_.reset();
}

void StickerRevealController::handleTransparentStickerPointerHover(const QPointF& screenLocation) {
    if (editing() || !panel_.isVisible() || !StickerOpacityRange::isFullyTransparent(session_.opacity()))
        return;
    const QRectF frame = panel_.frame();
    const QRectF region = chrome_.isVisible() ? chrome_.interactionFrame(frame) : frame;
    if (region.contains(screenLocation)) {
        pointerInsideTransparentSticker_ = true;
        revealControlsTransiently();
    } else if (pointerInsideTransparentSticker_) {
        pointerInsideTransparentSticker_ = false;
        hideTransientUIIfPointerOutside();
    }
}

void StickerRevealController::installCommandRevealMonitor() {
    if (hasCommandRevealMonitor())
        return;
    QPointer<StickerRevealController> self(this);
    const auto handler = [self](const KeyboardEvent& event) {
        if (self)
            self->updateCommandTransparentReveal(event.modifierFlags);
    };
    if (localModifierMonitorInstaller)
        localRevealMonitor_ = localModifierMonitorInstaller(KeyboardEventMask::flagsChanged, handler);
    // Desktop-wide, only the modifiers are asked for.
    if (globalModifierMonitorInstaller)
        globalRevealMonitor_ = globalModifierMonitorInstaller(KeyboardEventMask::flagsChanged, handler);
}

void StickerRevealController::removeCommandRevealMonitor() {
    localRevealMonitor_.reset();
    globalRevealMonitor_.reset();
    if (session_.isCommandRevealingTransparentSticker())
        session_.setCommandRevealingTransparentSticker(false);
}

void StickerRevealController::tearDown() {
    cancelHide();
    chrome_.hide();
    session_.dismissZoomReadout();
    removePointerHoverMonitor();
    removeCommandRevealMonitor();
}
