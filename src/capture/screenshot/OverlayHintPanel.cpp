// The hint panel: which keys to show for what the overlay is doing now, and keeping the
// panel in a free corner of the display.
#include "capture/screenshot/ScreenshotOverlayView.h"

#include "capture/screenshot/ScreenshotHintPanelView.h"
#include "platform/KeyWindowFocus.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"

#include <QWindow>

namespace {

// The overlay window is the key window: Qt made it active, or it holds the session's
// keyboard focus (override-redirect windows get theirs from us, not the window manager).
bool isKeyWindow(const QWidget& view) {
    const QWidget* top = view.window();
    const QWindow* handle = top ? top->windowHandle() : nullptr;
    if (!handle || !top->isVisible())
        return false;
    if (top->isActiveWindow())
        return true;
    const auto holder = Platform::keyWindowFocus().holder();
    return holder && *holder == quint32(handle->winId());
}

} // namespace

std::optional<HintPanelState> ScreenshotOverlayView::desiredHintState() const {
    HintPanelInputs in;
    in.panelHidden = HintPanelState::isHidden(Platform::standardUserDefaults());
    in.annotating = phase == Phase::annotating;
    in.mode = mode;
    if (editor)
        in.editor = HintEditorFacts::of(*editor);
    in.hasRemovableWindows = composition.hasRemovableWindows();
    in.windowIsKey = isKeyWindow(*this);
    in.elementModeActive = elementModeActive;
    // The drag counts once its rectangle is at least 2 × 2 points.
    const auto live = liveSelection();
    in.liveSelection = live && live->width() >= 2 && live->height() >= 2;
    in.pendingCapture = pendingCaptureRect.has_value();
    return HintPanelState::desired(in);
}

QList<QRectF> ScreenshotOverlayView::hintObstacles() const {
    HintPanelPlacement::ObstacleInputs in;
    in.annotating = phase == Phase::annotating;
    if (start)
        in.liveSelection = liveSelection();
    in.keyboardCandidate = keyboardCandidate;
    in.pendingCaptureRect = pendingCaptureRect;
    in.pendingRegion = pendingRegion;
    in.committedSelection = committedSelection;
    if (toolbarContainer && !toolbarContainer->isHidden())
        in.toolbarFrame = fromWidget(QRectF(toolbarContainer->geometry()));
    in.loupePoint = loupePoint;
    return HintPanelPlacement::obstacles(in);
}

void ScreenshotOverlayView::updateHintPanel() {
    hintPanel = ScreenshotHintPanelView::refresh(this, hintPanel, desiredHintState(), hintObstacles());
}

void ScreenshotOverlayView::setHintPanelVisible(bool visible) {
    if (!visible && hintPanel)
        hintPanel->fadeOut();
}

std::optional<HintPanelState> ScreenshotOverlayView::hintState() const {
    return hintPanel ? hintPanel->state() : std::nullopt;
}

std::optional<HintPanelCorner> ScreenshotOverlayView::hintCorner() const {
    return hintPanel ? hintPanel->corner() : std::nullopt;
}
