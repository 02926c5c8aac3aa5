// A region or window armed for recording: the frame stays on the frozen screen, the armed
// bar (when the recording interface provides one) offers the recording choices, the camera
// and effect previews follow the region, and the start hands the region on.
#include "capture/screenshot/ScreenshotOverlayView.h"

#include "capture/screen/ScreenshotDiagnostics.h"
#include "capture/screenshot/ArmedRecordingPreviews.h"
#include "capture/screenshot/RecordingArmedBar.h"
#include "capture/screenshot/RegionChromeView.h"
#include "platform/Platform.h"
#include "platform/SystemSound.h"
#include "shared/recording/RecordingArmedModel.h"

#include <QPointer>

RecordingArmedModel& ScreenshotOverlayView::armedModel() {
    // One per overlay: switching between screenshot and recording keeps the bar's choices.
    if (!recordFormatModel)
        recordFormatModel = new RecordingArmedModel(Platform::standardUserDefaults(), this);
    return *recordFormatModel;
}

void ScreenshotOverlayView::beginRecordArming(const QRectF& rect, std::optional<quint32> windowID) {
    committedSelection = rect;
    recordWindowID = windowID;
    // A recording is always rectangular.
    regionCornerRadius = 0;

    QPointer<ScreenshotOverlayView> self(this);
    if (!chrome) {
        auto* chromeView = new RegionChromeView(this);
        chromeView->render = [self](QPainter& painter) {
            if (self)
                self->drawRegionChrome(painter);
        };
        chromeView->show();
        chromeView->raise();
        chrome = chromeView;
    }

    RecordingArmedModel& model = armedModel();
    if (const auto& make = RecordingArmedBar::installedFactory(); make && !toolbarContainer) {
        RecordingArmedBar::Actions actions;
        actions.onStart = [self] {
            if (self)
                self->startRecordingFromArmed();
        };
        actions.onCancel = [self] {
            if (self)
                self->onFinish(AnnotationResult::cancelled(), std::nullopt);
        };
        actions.onSwitchToScreenshot = [self] {
            if (self)
                self->switchToScreenshotMode();
        };
        actions.onCameraMenu = [self] {
            if (self)
                self->presentCameraMenu();
        };
        actions.onDrag = [self](QSizeF translation, bool isFirst) {
            if (self)
                self->dragToolbar(translation, isFirst);
        };
        actions.onDragEnded = [self] {
            if (self)
                self->endToolbarDrag();
        };
        if (QWidget* bar = make(model, std::move(actions)))
            installFloatingBar(bar, armedBarMinWidth);
    }

    model.onCameraChanged = [self](bool on) {
        if (self)
            self->updateCameraPreview(on);
    };
    updateCameraPreview(model.camera());
    refreshEffectsPreview();

    phase = Phase::annotating;
    refreshCursorRects();
    // Return, Escape, the arrows and Alt+1…4 reach the overlay.
    setFocus(Qt::OtherFocusReason);
    update();
    onBeganAnnotation();
}

void ScreenshotOverlayView::startRecordingFromArmed() {
    if (mode != Mode::record || !committedSelection || !windowFrame())
        return;
    saveLastRegion(*committedSelection);
    const QRectF screenRect = globalRect(*committedSelection);
    RecordingArmedModel& model = armedModel();
    ScreenshotDiagnostics::log(model.armedStartLogLine());
    onRecordStart(screenRect, recordWindowID, model.format(), model.pinAfterGIF());
}

void ScreenshotOverlayView::updateCameraPreview(bool enabled) {
    if (enabled && mode == Mode::record && committedSelection && windowFrame()) {
        ArmedRecordingPreviews::showCameraPreview(globalRect(*committedSelection));
        if (pendingCameraMenu && ArmedRecordingPreviews::hasCameraPreview()) {
            pendingCameraMenu = false;
            ArmedRecordingPreviews::presentCameraMenu();
        }
        return;
    }
    ArmedRecordingPreviews::endCameraPreview(false);
    pendingCameraMenu = false;
}

void ScreenshotOverlayView::refreshEffectsPreview() {
    if (mode == Mode::record && committedSelection && windowFrame())
        ArmedRecordingPreviews::refreshEffectsPreview(globalRect(*committedSelection));
    else
        ArmedRecordingPreviews::endEffectsPreview();
}

void ScreenshotOverlayView::presentCameraMenu() {
    if (ArmedRecordingPreviews::hasCameraPreview()) {
        ArmedRecordingPreviews::presentCameraMenu();
        return;
    }
    // The menu opens once the bubble is shown.
    pendingCameraMenu = true;
    RecordingArmedModel& model = armedModel();
    if (!model.camera()) {
        // Saved, asked of the camera, and reported back through onCameraChanged.
        model.setCamera(true);
        return;
    }
    updateCameraPreview(true);
    if (pendingCameraMenu) {
        // No bubble could be shown.
        pendingCameraMenu = false;
        Platform::systemSound().beep();
    }
}
