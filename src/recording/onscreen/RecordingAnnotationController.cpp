#include "recording/onscreen/RecordingAnnotationController.h"

#include "editor/live/LiveAnnotationCanvasView.h"
#include "editor/live/LiveAnnotationToolbarModel.h"
#include "liveeffects/LiveAnnotationToolbar.h"
#include "platform/PanelWindows.h"
#include "platform/Screens.h"
#include "platform/WindowServer.h"
#include "shared/hotkeys/KeyboardMonitorSet.h"
#include "shared/ui/FocusableOverlayPanel.h"

#include <limits>

RecordingAnnotationController::RecordingAnnotationController(const Services& services, QObject* parent)
    : QObject(parent), services_(services), toolbarModel_(std::make_unique<LiveAnnotationToolbarModel>()),
      input_(*this, {services.keys, services.clipboard}, LiveInkInput::Settings::overRecording()),
      toolMemory_(services.scheduler) {}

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
        input_.startMonitors();
}

void RecordingAnnotationController::applyInteractivity() {
    if (!overlay_ || !canvas_)
        return;
    const bool interactive = input_.isInteractive();
    LiveInkInput::applyInteractivity(*overlay_, *canvas_, interactive);
    if (!interactive) {
        canvas_->unsetCursor();
        // Holding the keyboard here comes with a grab of the pointer: clicks would never
        // reach the programs below again.
        if (overlay_->holdsFocus())
            overlay_->releaseFocus();
    }
}

void RecordingAnnotationController::setMode(LiveDrawing mode) {
    if (!overlay_ || mode == mode_)
        return;
    mode_ = mode;
    if (mode == LiveDrawing::off && canvas_)
        canvas_->clearSelection();
    updateToolbar();
    applyInteractivity();
    if (onModeChange)
        onModeChange();
}

void RecordingAnnotationController::toggleLatched() {
    if (isSuspended_)
        return;
    setMode(mode_ == LiveDrawing::latched ? LiveDrawing::off : LiveDrawing::latched);
}

void RecordingAnnotationController::setSuspended(bool suspended) {
    if (suspended == isSuspended_)
        return;
    isSuspended_ = suspended;
    if (suspended)
        setMode(LiveDrawing::off);
    if (onModeChange)
        onModeChange();
}

void RecordingAnnotationController::handleFlagsChanged(const KeyboardEvent& event) {
    input_.handleFlagsChanged(event);
}

void RecordingAnnotationController::contextMenuDidClose(LiveAnnotationCanvasView&) {
    input_.resynchronizeHold();
}

bool RecordingAnnotationController::handleKeyDown(const KeyboardEvent& event) {
    return input_.handleKeyDown(event);
}

bool RecordingAnnotationController::isLive() const {
    return canvas_ != nullptr;
}

LiveDrawing RecordingAnnotationController::drawing() const {
    return mode_;
}

void RecordingAnnotationController::setDrawing(LiveDrawing drawing) {
    setMode(drawing);
    if (drawing == LiveDrawing::held && canvas_)
        canvas_->setCursor(Qt::CrossCursor);
}

QList<LiveAnnotationCanvasView*> RecordingAnnotationController::canvases() const {
    if (!canvas_)
        return {};
    return {canvas_.data()};
}

LiveAnnotationCanvasView* RecordingAnnotationController::keyCanvas() const {
    return canvas_;
}

bool RecordingAnnotationController::handleHostKey(const KeyboardEvent& event) {
    // An offered effect's key, as typed (the digits without modifiers).
    const ModifierFlags flags = event.modifierFlags.deviceIndependent();
    if (!flags.isEmpty() || event.charactersIgnoringModifiers.isEmpty() || !effectRowsProvider)
        return false;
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
    return false;
}

void RecordingAnnotationController::selectTool(LiveAnnotationTool tool) {
    if (canvas_)
        canvas_->setTool(tool);
    toolbarModel_->setTool(tool);
    toolMemory_.choose(tool);
}

void RecordingAnnotationController::selectColor(const RGBAColor& color) {
    if (canvas_)
        canvas_->setColor(color);
    toolbarModel_->setColor(color);
}

void RecordingAnnotationController::cycleColor(bool backward) {
    if (const std::optional<RGBAColor> next =
            LiveAnnotationToolbarModel::cycledColor(toolbarModel_->color(), backward))
        selectColor(*next);
}

void RecordingAnnotationController::clearAll() {
    if (canvas_)
        canvas_->clear();
    selectTool(toolMemory_.toolAfterClearing());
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
    if (mode_ == LiveDrawing::off) {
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
    toolbar_ = std::make_unique<LiveAnnotationToolbar>(services_.windows, services_.screens, services_.chrome,
                                                       overlay_.data(), services_.tooltip);
    const QPointer<RecordingAnnotationController> self(this);
    LiveAnnotationToolbar::Actions actions;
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
    input_.stopMonitors();
    toolMemory_.cancel();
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
    mode_ = LiveDrawing::off;
}

std::optional<LiveContextMenuEnvironment>
RecordingAnnotationController::contextMenuEnvironment(LiveAnnotationCanvasView&) {
    if (mode_ == LiveDrawing::off)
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
