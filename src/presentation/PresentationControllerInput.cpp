// The keyboard while presenting: the live ink input (the draw modifier held and tapped, the
// ink's keys) over every surface, the keys on the canvas under the pointer, and presentation's
// own keys (snapshot, magnifier, board, effects) and menus.
#include "editor/live/LiveAnnotationCanvasView.h"
#include "platform/KeyboardEvent.h"
#include "presentation/PresentationController.h"
#include "presentation/PresentationSurface.h"
#include "presentation/PresentationToolbar.h"
#include "shared/ui/FocusableOverlayPanel.h"

#include <QGuiApplication>
#include <QWindow>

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
    input_.handleFlagsChanged(event);
}

bool PresentationController::handleKeyDown(const KeyboardEvent& event) {
    return input_.handleKeyDown(event);
}

LiveDrawing PresentationController::drawing() const {
    return mode_;
}

void PresentationController::setDrawing(LiveDrawing drawing) {
    setMode(drawing);
}

QList<LiveAnnotationCanvasView*> PresentationController::canvases() const {
    QList<LiveAnnotationCanvasView*> canvases;
    for (PresentationSurface* surface : orderedSurfaces())
        canvases.append(surface->canvas());
    return canvases;
}

bool PresentationController::handleHostKey(const KeyboardEvent& event) {
    const ModifierFlags flags = event.modifierFlags.deviceIndependent();
    const QString chars = event.charactersIgnoringModifiers.toLower();
    if (chars == QLatin1String("s") && flags.contains(ModifierFlags::command())) {
        saveSnapshot(!flags.contains(ModifierFlags::shift()));
        return true;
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
    return false;
}

std::optional<LiveContextMenuEnvironment>
PresentationController::contextMenuEnvironment(LiveAnnotationCanvasView& canvas) {
    Q_UNUSED(canvas);
    // A text field kept open in pass-through takes clicks, but offers no menu.
    if (!isActive_ || mode_ == LiveDrawing::off)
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
        setMode(LiveDrawing::off);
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
    input_.resynchronizeHold();
}
