// The hint panel: which keys to show for what the overlay is doing now, and keeping the
// panel in a free corner of the display.
#include "capture/screenshot/OverlayHintPanel.h"

#include "capture/screenshot/OverlayCompletion.h"
#include "capture/screenshot/OverlayCompositeLayers.h"
#include "capture/screenshot/OverlayElementMode.h"
#include "capture/screenshot/OverlayToolbarPlacement.h"
#include "capture/screenshot/ScreenshotHintPanelView.h"
#include "capture/screenshot/ScreenshotOverlayView.h"
#include "editor/session/AnnotationEditorController.h"
#include "platform/PlatformServices.h"
#include "platform/PreferencesStore.h"
#include "platform/WindowFocusGrab.h"

#include <QWindow>

namespace {

// The overlay window is the focused window: Qt made it active, or it holds the session's
// keyboard focus (override-redirect windows get theirs from us, not the window manager).
bool isFocusedWindow(const QWidget& view, const WindowFocusGrab& focusGrab) {
    const QWidget* top = view.window();
    const QWindow* handle = top ? top->windowHandle() : nullptr;
    if (!handle || !top->isVisible())
        return false;
    if (top->isActiveWindow())
        return true;
    const auto holder = focusGrab.holder();
    return holder && *holder == quint32(handle->winId());
}

} // namespace

OverlayHintPanel::OverlayHintPanel(ScreenshotOverlayView& view, OverlayCompletion& completion,
                                   OverlayToolbarPlacement& toolbar, OverlayElementMode& elements,
                                   const OverlayCompositeLayers& layers)
    : OverlayPart(view), completion_(completion), toolbar_(toolbar), elements_(elements), layers_(layers) {
    selection().follow([this] { view_.scheduleHintRefresh(); });
    completion_.follow([this](const OverlayOutcome& outcome) {
        if (outcome.kind == OverlayOutcome::Kind::editorShown && completion_.editor())
            followEditor(*completion_.editor());
        else if (outcome.kind == OverlayOutcome::Kind::editorDropped)
            stopFollowingEditor();
    });
}

std::optional<HintPanelState> OverlayHintPanel::desiredHintState() const {
    HintPanelInputs in;
    in.panelHidden = HintPanelState::isHidden(services().preferencesStore());
    in.annotating = selection().phase() == Phase::annotating;
    in.mode = view_.mode();
    if (completion_.editor())
        in.editor = HintEditorFacts::of(*completion_.editor());
    in.hasRemovableWindows = layers_.composition().hasRemovableWindows();
    in.windowIsFocused = isFocusedWindow(view_, services().windowFocusGrab());
    in.elementModeActive = elements_.elementModeActive();
    // The drag counts once its rectangle is at least 2 × 2 points.
    const auto live = liveSelection();
    in.liveSelection = live && live->width() >= 2 && live->height() >= 2;
    in.pendingCapture = selection().pendingCaptureRect().has_value();
    return HintPanelState::desired(in);
}

QList<QRectF> OverlayHintPanel::hintObstacles() const {
    HintPanelPlacement::ObstacleInputs in;
    in.annotating = selection().phase() == Phase::annotating;
    if (selection().start())
        in.liveSelection = liveSelection();
    in.keyboardCandidate = selection().keyboardCandidate();
    in.pendingCaptureRect = selection().pendingCaptureRect();
    in.pendingRegion = selection().pendingRegion();
    in.committedSelection = selection().committedSelection();
    if (toolbar_.toolbarContainer() && !toolbar_.toolbarContainer()->isHidden())
        in.toolbarFrame = view_.fromWidget(QRectF(toolbar_.toolbarContainer()->geometry()));
    in.loupePoint = selection().loupePoint();
    return HintPanelPlacement::obstacles(in);
}

void OverlayHintPanel::updateHintPanel() {
    hintPanel_ = ScreenshotHintPanelView::refresh(&view_, hintPanel_, desiredHintState(), hintObstacles());
}

void OverlayHintPanel::setHintPanelVisible(bool visible) {
    if (!visible && hintPanel_)
        hintPanel_->fadeOut();
}

std::optional<HintPanelState> OverlayHintPanel::hintState() const {
    return hintPanel_ ? hintPanel_->state() : std::nullopt;
}

std::optional<HintPanelCorner> OverlayHintPanel::hintCorner() const {
    return hintPanel_ ? hintPanel_->corner() : std::nullopt;
}

void OverlayHintPanel::followEditor(AnnotationEditorController& editor) {
    hintEditorConnection_ = QObject::connect(&editor, &AnnotationEditorController::aboutToChange, &view_,
                                             [this] { view_.scheduleHintRefresh(); });
}

void OverlayHintPanel::stopFollowingEditor() {
    QObject::disconnect(hintEditorConnection_);
}
