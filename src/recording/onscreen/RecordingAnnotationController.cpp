#include "recording/onscreen/RecordingAnnotationController.h"

#include "editor/live/FocusableOverlayPanel.h"
#include "editor/live/LiveAnnotationCanvasView.h"
#include "editor/live/LiveAnnotationToolbarModel.h"
#include "editor/live/LiveContextMenuPresenter.h"
#include "platform/GlobalKeyboardEvents.h"
#include "platform/PanelWindows.h"
#include "platform/Screens.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowServer.h"
#include "recording/onscreen/RecordingAnnotationToolbar.h"
#include "shared/hotkeys/KeyboardMonitorSet.h"

#include <limits>

using namespace VirtualKeys;

RecordingAnnotationController::RecordingAnnotationController(const Services& services, QObject* parent)
    : QObject(parent), services_(services), toolbarModel_(std::make_unique<LiveAnnotationToolbarModel>()) {}

RecordingAnnotationController::~RecordingAnnotationController() {
    // The window services may go right after the controller: the panel goes now.
    const QPointer<FocusableOverlayPanel> panel = overlay_;
    close();
    delete panel.data();
}

FocusableOverlayPanel* RecordingAnnotationController::overlay() const {
    return overlay_;
}

LiveAnnotationCanvasView* RecordingAnnotationController::canvas() const {
    return canvas_;
}

void RecordingAnnotationController::prepare(const QRectF& regionRect) {
    if (overlay_)
        return;
    const QRect frame = services_.screens.toQt(regionRect).toAlignedRect();
    auto* canvas = new LiveAnnotationCanvasView(QRectF(QPointF(), frame.size()), services_.scheduler);
    // A plain click on ink starts a new stroke over it; selecting takes Ctrl.
    canvas->setSelectionRequiresCommand(true);
    canvas->setContextMenuHost(this, this);
    canvas->setTool(toolbarModel_->tool());
    canvas->setColor(toolbarModel_->color());
    const QPointer<RecordingAnnotationController> self(this);
    canvas->onTextEditingChange = [self] {
        if (self)
            self->applyInteractivity();
    };

    auto* panel = new FocusableOverlayPanel(frame, services_.windows, services_.focus);
    panel->setLevel(WindowLevels::mainMenu);
    panel->setContentView(canvas);
    panel->setIgnoresMouseEvents(true);
    canvas->setDrawingEnabled(false);
    panel->showInFront();
    overlay_ = panel;
    canvas_ = canvas;
    const WId window = panel->winId();
    overlayWindowID_ = window <= std::numeric_limits<quint32>::max() ? std::optional<quint32>(quint32(window))
                                                                     : std::nullopt;
    // Without the desktop's keys there is no hold-to-draw and no shortcut: the bar's drawing
    // button and the toolbar still work.
    if (KeyboardMonitorSet::isTrusted(services_.keys))
        startMonitors();
}

void RecordingAnnotationController::startMonitors() {
    if (monitors_)
        return;
    const QPointer<RecordingAnnotationController> self(this);
    KeyboardMonitorSet::Handlers handlers;
    handlers.flagsChanged = [self](const KeyboardEvent& event) {
        if (self)
            self->handleFlagsChanged(event);
    };
    handlers.keyDown = [self](const KeyboardEvent& event) { return self && self->handleKeyDown(event); };
    monitors_ = std::make_unique<KeyboardMonitorSet>(services_.keys, std::move(handlers));
}

void RecordingAnnotationController::stopMonitors() {
    monitors_.reset();
    drawKeyHeld_ = false;
}

void RecordingAnnotationController::applyInteractivity() {
    if (!overlay_ || !canvas_)
        return;
    const bool interactive = canvas_->isEditingText() || mode_ != Mode::off;
    overlay_->setIgnoresMouseEvents(!interactive);
    canvas_->setDrawingEnabled(interactive);
    if (!interactive) {
        canvas_->endStroke();
        canvas_->unsetCursor();
        // Holding the keyboard here comes with a grab of the pointer: clicks would never
        // reach the programs below again.
        if (overlay_->isKey())
            overlay_->releaseFocus();
    }
}

void RecordingAnnotationController::setMode(Mode mode) {
    if (!overlay_ || mode == mode_)
        return;
    mode_ = mode;
    if (mode == Mode::off && canvas_)
        canvas_->clearSelection();
    updateToolbar();
    applyInteractivity();
    if (onModeChange)
        onModeChange();
}

void RecordingAnnotationController::toggleLocked() {
    if (isSuspended_)
        return;
    setMode(mode_ == Mode::locked ? Mode::off : Mode::locked);
}

void RecordingAnnotationController::setSuspended(bool suspended) {
    if (suspended == isSuspended_)
        return;
    isSuspended_ = suspended;
    if (suspended)
        setMode(Mode::off);
    if (onModeChange)
        onModeChange();
}

void RecordingAnnotationController::handleFlagsChanged(const KeyboardEvent& event) {
    // The same event can come from the desktop and from our own window.
    if (event.timestamp == lastFlagsTimestamp_)
        return;
    lastFlagsTimestamp_ = event.timestamp;
    if (canvas_)
        canvas_->updateDraftModifiers(event.modifierFlags.contains(ModifierFlags::shift()),
                                      event.modifierFlags.contains(ModifierFlags::option()));
    applyDrawModifier(event.modifierFlags);
}

void RecordingAnnotationController::applyDrawModifier(ModifierFlags flags) {
    if (!drawModifier || drawModifier->isEmpty() || LiveContextMenuPresenter::isMenuTracking())
        return;
    const ModifierFlags d = flags.deviceIndependent();
    const ModifierFlags m = *drawModifier;
    // Pressed alone it starts drawing; once drawing, Shift or Alt may join for constrained
    // and centred shapes. Caps Lock or another modifier already down keeps it from starting.
    const bool held = mode_ == Mode::transient ? d.contains(m) : d == m;
    setDrawKeyHeld(held);
}

void RecordingAnnotationController::setDrawKeyHeld(bool held) {
    if (isSuspended_ || held == drawKeyHeld_)
        return;
    drawKeyHeld_ = held;
    if (held && mode_ == Mode::off) {
        setMode(Mode::transient);
        if (canvas_)
            canvas_->setCursor(Qt::CrossCursor);
    } else if (!held && mode_ == Mode::transient) {
        setMode(Mode::off);
    }
}

void RecordingAnnotationController::contextMenuDidClose(LiveAnnotationCanvasView&) {
    // Modifier changes are ignored while a menu is open: the state now counts.
    if (monitors_)
        applyDrawModifier(monitors_->currentModifierFlags());
    else
        applyDrawModifier(services_.keys.currentModifierFlags());
}

bool RecordingAnnotationController::handleKeyDown(const KeyboardEvent& event) {
    if (!canvas_ || canvas_->isEditingText() || LiveContextMenuPresenter::isMenuTracking())
        return false;
    LiveAnnotationCanvasView& canvas = *canvas_;
    const ModifierFlags d = event.modifierFlags.deviceIndependent();
    const bool shift = d.contains(ModifierFlags::shift());

    if (event.keyCode == tabKey) {
        if (mode_ == Mode::off)
            return false;
        cycleColor(shift);
        return true;
    }
    if (event.keyCode == escapeKey && mode_ == Mode::locked) {
        if (canvas.hasSelection())
            canvas.clearSelection();
        else
            setMode(Mode::off);
        return true;
    }
    // With drawing off every key of the desktop stops here.
    if (mode_ == Mode::off)
        return false;
    const bool command = d.contains(ModifierFlags::command());
    const QString c = event.charactersIgnoringModifiers.toLower();
    if (c == u"z" && d == ModifierFlags::command()) {
        canvas.undo();
        return true;
    }
    if (c == u"z" && d == (ModifierFlags::command() | ModifierFlags::shift())) {
        canvas.redo();
        return true;
    }
    if (d == ModifierFlags::shift() && c == u"e") {
        canvas.clear();
        return true;
    }
    if (command) {
        if (c == u"a") {
            canvas.selectAllElements();
            return true;
        }
        if (c == u"d") {
            canvas.duplicateSelection();
            return true;
        }
        if (c == u"c")
            return canvas.copySelection(services_.clipboard);
        if (c == u"x") {
            if (!canvas.copySelection(services_.clipboard))
                return false;
            canvas.deleteSelection();
            return true;
        }
        if (c == u"v")
            return canvas.pasteClipboard(services_.clipboard);
        if (c == u"]" || c == u"}") {
            canvas.changeSelectionLayer(true, shift);
            return true;
        }
        if (c == u"[" || c == u"{") {
            canvas.changeSelectionLayer(false, shift);
            return true;
        }
    }
    if (!command && canvas.hasSelection()) {
        if (event.keyCode == deleteKey || event.keyCode == forwardDeleteKey) {
            canvas.deleteSelection();
            return true;
        }
        const double s = shift ? 10 : 1;
        switch (event.keyCode) {
        case leftArrowKey:
            canvas.nudgeSelection(-s, 0);
            return true;
        case rightArrowKey:
            canvas.nudgeSelection(s, 0);
            return true;
        case downArrowKey:
            canvas.nudgeSelection(0, s);
            return true;
        case upArrowKey:
            canvas.nudgeSelection(0, -s);
            return true;
        default:
            break;
        }
    }
    if (d.isEmpty() && !c.isEmpty()) {
        if (const std::optional<LiveAnnotationTool> tool =
                LiveAnnotationTools::toolForKey(c.front(), LiveAnnotationTools::recordingTools())) {
            selectTool(*tool);
            return true;
        }
    }
    if (d.isEmpty() && !event.charactersIgnoringModifiers.isEmpty() && effectRowsProvider) {
        const QChar first = event.charactersIgnoringModifiers.front();
        for (const LiveContextMenuEffectRow& row : effectRowsProvider()) {
            if (!row.keyEquivalent || !row.keyEquivalent->modifiers.isEmpty())
                continue;
            if (row.keyEquivalent->key == QString(first)) {
                if (onToggleEffect)
                    onToggleEffect(row.id);
                return true;
            }
        }
    }
    return false;
}

void RecordingAnnotationController::selectTool(LiveAnnotationTool tool) {
    if (canvas_)
        canvas_->setTool(tool);
    toolbarModel_->setTool(tool);
    saveToolTimer_.cancel();
    const QPointer<RecordingAnnotationController> self(this);
    saveToolTimer_ = services_.scheduler.schedule(toolMemorySeconds, [self, tool] {
        if (!self)
            return;
        if (self->savedTool_ != tool) {
            self->previousSavedTool_ = self->savedTool_;
            self->savedTool_ = tool;
        }
        self->saveToolTimer_ = {};
    });
}

void RecordingAnnotationController::selectColor(const RGBAColor& color) {
    if (canvas_)
        canvas_->setColor(color);
    toolbarModel_->setColor(color);
}

void RecordingAnnotationController::cycleColor(bool backward) {
    const QList<RGBAColor>& palette = LiveAnnotationToolbarModel::palette();
    if (palette.isEmpty())
        return;
    const qsizetype count = palette.size();
    const qsizetype current = palette.indexOf(toolbarModel_->color());
    qsizetype next = 0;
    if (current >= 0)
        next = backward ? (current - 1 + count) % count : (current + 1) % count;
    selectColor(palette.at(next));
}

void RecordingAnnotationController::clearAll() {
    if (canvas_)
        canvas_->clear();
    selectTool(savedTool_ == LiveAnnotationTool::eraser ? previousSavedTool_ : savedTool_);
}

void RecordingAnnotationController::clear() {
    if (canvas_)
        canvas_->clear();
}

void RecordingAnnotationController::undo() {
    if (canvas_)
        canvas_->undo();
}

void RecordingAnnotationController::redo() {
    if (canvas_)
        canvas_->redo();
}

void RecordingAnnotationController::showBackdrop(LiveAnnotationBackdrop backdrop) {
    toolbarModel_->setBackdrop(backdrop);
}

bool RecordingAnnotationController::hasStrokes() const {
    return canvas_ && canvas_->hasStrokes();
}

std::optional<QRectF> RecordingAnnotationController::hudFrame() const {
    return hudFrameProvider ? hudFrameProvider() : std::nullopt;
}

void RecordingAnnotationController::updateToolbar() {
    if (mode_ == Mode::off) {
        // Typing ends with drawing.
        if (canvas_ && canvas_->isEditingText())
            canvas_->tearDownTextField();
        if (toolbar_)
            toolbar_->setVisible(false);
        return;
    }
    if (toolbar_) {
        if (const std::optional<QRectF> frame = hudFrame(); frame && toolbar_->panel())
            toolbar_->reposition(*frame);
        toolbar_->setVisible(true);
        return;
    }
    QRectF reference;
    if (const std::optional<QRectF> frame = hudFrame())
        reference = *frame;
    else if (overlay_)
        reference = services_.screens.fromQt(QRectF(overlay_->geometry()));
    toolbar_ = std::make_unique<RecordingAnnotationToolbar>(
        services_.windows, services_.screens, services_.chrome, overlay_.data(), services_.tooltip);
    const QPointer<RecordingAnnotationController> self(this);
    RecordingAnnotationToolbar::Actions actions;
    actions.onSelectTool = [self](LiveAnnotationTool tool) {
        if (self)
            self->selectTool(tool);
    };
    actions.onSelectColor = [self](const RGBAColor& color) {
        if (self)
            self->selectColor(color);
    };
    actions.onUndo = [self] {
        if (self)
            self->undo();
    };
    actions.onClear = [self] {
        if (self)
            self->clearAll();
    };
    actions.onCycleBackdrop = [self] {
        if (self && self->onCycleBackdrop)
            self->onCycleBackdrop();
    };
    toolbar_->show(*toolbarModel_, reference, std::move(actions));
}

void RecordingAnnotationController::follow(const QRectF& regionRect) {
    if (!overlay_)
        return;
    services_.windows.setGeometry(*overlay_, services_.screens.toQt(regionRect).toAlignedRect());
    if (const std::optional<QRectF> frame = hudFrame(); frame && toolbar_ && toolbar_->panel())
        toolbar_->reposition(*frame);
}

void RecordingAnnotationController::close() {
    stopMonitors();
    saveToolTimer_.cancel();
    saveToolTimer_ = {};
    if (canvas_ && canvas_->isEditingText())
        canvas_->tearDownTextField();
    if (toolbar_) {
        toolbar_->close();
        toolbar_.reset();
    }
    if (overlay_) {
        FocusableOverlayPanel* panel = overlay_;
        panel->hideFromScreen();
        overlay_ = nullptr;
        canvas_ = nullptr;
        // The close may come from the canvas's own menu, still on the stack.
        panel->deleteLater();
    }
    overlayWindowID_.reset();
    mode_ = Mode::off;
}

std::optional<LiveContextMenuEnvironment>
RecordingAnnotationController::contextMenuEnvironment(LiveAnnotationCanvasView&) {
    if (mode_ == Mode::off)
        return std::nullopt;
    LiveContextMenuEnvironment environment;
    environment.tools = LiveAnnotationTools::recordingTools();
    environment.backdrop = toolbarModel_->backdrop();
    environment.offersBackdrop = true;
    if (effectRowsProvider)
        environment.effects = effectRowsProvider();
    return environment;
}

void RecordingAnnotationController::perform(const LiveContextMenuAction& action, LiveAnnotationCanvasView&) {
    using Case = LiveContextMenuAction::Case;
    switch (action.kind()) {
    case Case::color:
        selectColor(*action.asColor());
        return;
    case Case::tool:
        selectTool(*action.asTool());
        return;
    case Case::backdrop:
        if (onSetBackdrop)
            onSetBackdrop(*action.asBackdrop());
        return;
    case Case::effect:
        if (onToggleEffect)
            onToggleEffect(*action.asEffect());
        return;
    default:
        // The editing actions stay with the canvas.
        return;
    }
}
