// The keyboard while presenting: the draw modifier draws while held and switches modes when
// tapped, and while drawing the keys choose tools, colours and boards and edit the ink.
#include "editor/live/FocusableOverlayPanel.h"
#include "editor/live/LiveAnnotationCanvasView.h"
#include "editor/live/LiveContextMenuPresenter.h"
#include "platform/GlobalKeyboardEvents.h"
#include "platform/GlobalPointerEvents.h"
#include "platform/KeyboardEvent.h"
#include "platform/KeyboardMonitorToken.h"
#include "platform/VirtualKeys.h"
#include "presentation/PresentationController.h"
#include "presentation/PresentationSurface.h"
#include "presentation/PresentationToolbar.h"
#include "shared/hotkeys/KeyboardMonitorSet.h"
#include "shared/presentation/PresentationPreferences.h"

namespace Prefs = PresentationPreferences;

#include <QGuiApplication>
#include <QWindow>

using namespace VirtualKeys;

void PresentationController::startMonitors() {
    if (monitors_)
        return;
    const QPointer<PresentationController> self(this);
    KeyboardMonitorSet::Handlers handlers;
    handlers.flagsChanged = [self](const KeyboardEvent& event) {
        if (self)
            self->handleFlagsChanged(event);
    };
    handlers.keyDown = [self](const KeyboardEvent& event) {
        return self && self->ownsKeyEvent() && self->handleKeyDown(event);
    };
    monitors_ = std::make_unique<KeyboardMonitorSet>(services_.keys, std::move(handlers));
}

void PresentationController::stopMonitors() {
    monitors_.reset();
    drawKeyHeld_ = false;
    endTapWatch();
}

bool PresentationController::ownsKeyEvent() const {
    // No window of ours holds the keyboard: the key came from another program.
    const QWindow* focus = QGuiApplication::focusWindow();
    if (!focus)
        return true;
    for (PresentationSurface* surface : orderedSurfaces())
        if (surface->panel()->windowHandle() == focus)
            return true;
    // The toolbar, the settings window: their keys are their own.
    return false;
}

void PresentationController::handleFlagsChanged(const KeyboardEvent& event) {
    if (!isActive_)
        return;
    const ModifierFlags flags = event.modifierFlags.deviceIndependent();
    // The same change can come from the desktop and from our own window; a press and its
    // release may share a time stamp (synthetic input), and differ in what is held.
    if (event.timestamp == lastFlagsTimestamp_ && flags.heldModifiers() == lastHeldFlags_)
        return;
    lastFlagsTimestamp_ = event.timestamp;
    lastHeldFlags_ = flags.heldModifiers();
    // A shape being drawn follows Shift (constrained) and Alt (from the centre) at once.
    for (PresentationSurface* surface : orderedSurfaces())
        surface->canvas()->updateDraftModifiers(flags.contains(ModifierFlags::shift()),
                                                flags.contains(ModifierFlags::option()));
    if (!drawModifier_ || drawModifier_->isEmpty() || LiveContextMenuPresenter::isMenuTracking())
        return;
    const ModifierFlags modifier = *drawModifier_;
    const bool held = drawModifierHeld(flags);
    if (!modifierDownAt_ && held && flags == modifier) {
        beginTapWatch(event.timestamp);
    } else if (!flags.contains(modifier) && modifierDownAt_) {
        const double downAt = *modifierDownAt_;
        const bool spoiled = tapSpoiled_;
        endTapWatch();
        if (!spoiled && event.timestamp - downAt < tapSeconds) {
            // A quick tap switches between drawing and pass-through; from pass-through its
            // press showed drawing for that moment.
            drawKeyHeld_ = false;
            setMode(mode_ == PresentationInputMode::annotate ? PresentationInputMode::passthrough
                                                             : PresentationInputMode::annotate);
            return;
        }
    }
    setDrawKeyHeld(held);
}

bool PresentationController::drawModifierHeld(ModifierFlags flags) const {
    if (!drawModifier_)
        return false;
    // Pressed alone it draws; once drawing, Shift or Alt may join. Caps Lock or another
    // modifier already down keeps it from starting.
    const ModifierFlags independent = flags.deviceIndependent();
    return mode_ == PresentationInputMode::transient ? independent.contains(*drawModifier_)
                                                     : independent == *drawModifier_;
}

void PresentationController::setDrawKeyHeld(bool held) {
    if (held == drawKeyHeld_)
        return;
    drawKeyHeld_ = held;
    if (held) {
        if (mode_ == PresentationInputMode::passthrough)
            setMode(PresentationInputMode::transient);
        return;
    }
    if (mode_ == PresentationInputMode::transient) {
        // The stroke under way is kept as its release would keep it.
        for (PresentationSurface* surface : orderedSurfaces())
            surface->canvas()->endStroke();
        setMode(PresentationInputMode::passthrough);
    }
}

void PresentationController::beginTapWatch(double timestamp) {
    modifierDownAt_ = timestamp;
    tapSpoiled_ = false;
    // A click or a scroll while the modifier is down makes its release no tap.
    constexpr quint64 spoilers = PointerEventMask::leftMouseDown | PointerEventMask::rightMouseDown |
                                 PointerEventMask::otherMouseDown | PointerEventMask::scrollWheel;
    const QPointer<PresentationController> self(this);
    if (auto global = services_.pointers.addGlobalMonitor(spoilers, [self](const PointerEvent&) {
            if (self)
                self->tapSpoiled_ = true;
        }))
        tapSpoilMonitors_.push_back(std::move(global));
    if (auto local = services_.pointers.addLocalMonitor(spoilers, [self](const PointerEvent&) {
            if (self)
                self->tapSpoiled_ = true;
            return false;
        }))
        tapSpoilMonitors_.push_back(std::move(local));
}

void PresentationController::endTapWatch() {
    modifierDownAt_.reset();
    tapSpoiled_ = false;
    tapSpoilMonitors_.clear();
}

bool PresentationController::handleKeyDown(const KeyboardEvent& event) {
    if (!isActive_)
        return false;
    // Any key makes the draw modifier's release no tap.
    if (modifierDownAt_)
        tapSpoiled_ = true;
    if (LiveContextMenuPresenter::isMenuTracking())
        return false;
    // An open text field gets the keys.
    for (PresentationSurface* surface : orderedSurfaces())
        if (surface->canvas()->isEditingText())
            return false;
    if (event.keyCode == escapeKey) {
        if (mode_ == PresentationInputMode::passthrough)
            return false;
        LiveAnnotationCanvasView* canvas = canvasWithPointer();
        if (canvas && canvas->hasSelection()) {
            for (PresentationSurface* surface : orderedSurfaces())
                surface->canvas()->clearSelection();
        } else {
            setMode(PresentationInputMode::passthrough);
        }
        return true;
    }
    if (mode_ == PresentationInputMode::passthrough)
        return false;

    const ModifierFlags flags = event.modifierFlags.deviceIndependent();
    const bool command = flags.contains(ModifierFlags::command());
    const bool shift = flags.contains(ModifierFlags::shift());
    const QString chars = event.charactersIgnoringModifiers.toLower();
    LiveAnnotationCanvasView* canvas = canvasWithPointer();
    if (event.keyCode == tabKey) {
        cycleColor(shift);
        return true;
    }
    if (chars == QLatin1String("z") && flags == (ModifierFlags::command() | ModifierFlags::shift())) {
        redo();
        return true;
    }
    if (chars == QLatin1String("z") && flags == ModifierFlags::command()) {
        undo();
        return true;
    }
    if (chars == QLatin1String("e") && flags == ModifierFlags::shift()) {
        if (canvas)
            canvas->clear();
        refreshHasInk();
        return true;
    }
    if (command) {
        if (chars == QLatin1String("s")) {
            saveSnapshot(!shift);
            return true;
        }
        if (chars == QLatin1String("a")) {
            if (canvas)
                canvas->selectAllElements();
            return true;
        }
        if (chars == QLatin1String("d")) {
            if (canvas)
                canvas->duplicateSelection();
            refreshHasInk();
            return true;
        }
        if (chars == QLatin1String("c"))
            return canvas && canvas->copySelection(services_.clipboard);
        if (chars == QLatin1String("x")) {
            if (!canvas || !canvas->cutSelection(services_.clipboard))
                return false;
            refreshHasInk();
            return true;
        }
        if (chars == QLatin1String("v")) {
            // A picture from another program goes in later, once its owner has answered.
            return canvas &&
                   canvas->pasteClipboard(services_.clipboard, [self = QPointer(this)](bool inserted) {
                       if (self && inserted)
                           self->refreshHasInk();
                   });
        }
        if (chars == QLatin1String("]") || chars == QLatin1String("}")) {
            if (canvas)
                canvas->changeSelectionLayer(true, shift);
            return true;
        }
        if (chars == QLatin1String("[") || chars == QLatin1String("{")) {
            if (canvas)
                canvas->changeSelectionLayer(false, shift);
            return true;
        }
    }
    if (!command && canvas && canvas->hasSelection()) {
        if (event.keyCode == deleteKey || event.keyCode == forwardDeleteKey) {
            canvas->deleteSelection();
            refreshHasInk();
            return true;
        }
        const double step = shift ? 10 : 1;
        switch (event.keyCode) {
        case leftArrowKey:
            canvas->nudgeSelection(-step, 0);
            return true;
        case rightArrowKey:
            canvas->nudgeSelection(step, 0);
            return true;
        case downArrowKey:
            canvas->nudgeSelection(0, step);
            return true;
        case upArrowKey:
            canvas->nudgeSelection(0, -step);
            return true;
        default:
            break;
        }
    }
    // Single letters only without any modifier; Caps Lock counts as one.
    if (!flags.isEmpty() || chars.isEmpty())
        return false;
    const QChar first = chars.front();
    if (first == QLatin1Char('z')) {
        toggleMagnifier();
        return true;
    }
    if (first == QLatin1Char('b')) {
        cycleBackdrop();
        return true;
    }
    if (const auto effect = PresentationEffects::effectForKey(first)) {
        toggleEffect(*effect);
        return true;
    }
    if (const auto tool = LiveAnnotationTools::toolForKey(first, LiveAnnotationTools::allCases())) {
        applyTool(*tool);
        return true;
    }
    return false;
}

std::optional<LiveContextMenuEnvironment>
PresentationController::contextMenuEnvironment(LiveAnnotationCanvasView& canvas) {
    Q_UNUSED(canvas);
    // A text field kept open in pass-through takes clicks, but offers no menu.
    if (!isActive_ || mode_ == PresentationInputMode::passthrough)
        return std::nullopt;
    return menuEnvironment();
}

void PresentationController::perform(const LiveContextMenuAction& action, LiveAnnotationCanvasView& canvas) {
    Q_UNUSED(canvas);
    using Case = LiveContextMenuAction::Case;
    switch (action.kind()) {
    case Case::color:
        selectColor(*action.asColor());
        return;
    case Case::tool:
        selectTool(*action.asTool());
        return;
    case Case::backdrop:
        setBackdrop(*action.asBackdrop());
        return;
    case Case::toggleMagnifier:
        toggleMagnifier();
        return;
    case Case::passthrough:
        setMode(PresentationInputMode::passthrough);
        return;
    case Case::exitPresentation:
        stop();
        return;
    case Case::toggleScope:
        toggleScope();
        return;
    case Case::snapshot:
        saveSnapshot(*action.asSnapshot());
        return;
    case Case::effect:
        for (const PresentationEffect effect : PresentationEffects::offered())
            if (action.asEffect() && static_cast<int>(effect) == *action.asEffect()) {
                toggleEffect(effect);
                return;
            }
        return;
    case Case::resetToolbarPosition:
        if (toolbar_)
            toolbar_->resetPosition();
        return;
    default:
        // Ink actions stay with the canvas.
        return;
    }
}

void PresentationController::contextMenuDidClose(LiveAnnotationCanvasView& canvas) {
    Q_UNUSED(canvas);
    // Modifier changes went unheard while the menu was open: the state now counts.
    if (!isActive_ || !drawModifier_ || drawModifier_->isEmpty())
        return;
    setDrawKeyHeld(drawModifierHeld(monitors_ ? monitors_->currentModifierFlags()
                                              : services_.keys.currentModifierFlags()));
}
