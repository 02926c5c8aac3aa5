// A region or window armed for recording: the frame stays on the frozen screen, the armed
// bar (when the recording interface is handed in) offers the recording choices, the camera
// and effect previews follow the region, and the start hands the region on.
#include "capture/screenshot/OverlayRecordArming.h"

#include "annotation/Geometry.h"
#include "annotation/Handle.h"
#include "annotation/HandleLayout.h"
#include "capture/screenshot/ArmedRecordingUI.h"
#include "capture/screenshot/LoupeColor.h"
#include "capture/screenshot/OverlayCompletion.h"
#include "capture/screenshot/OverlayCompositeLayers.h"
#include "capture/screenshot/OverlayRegionChrome.h"
#include "capture/screenshot/OverlayToolbarPlacement.h"
#include "capture/screenshot/RegionChromeView.h"
#include "capture/screenshot/ScreenshotOverlayView.h"
#include "clipboard/OwnClipboard.h"
#include "editor/canvas/AnnotationCanvasView.h"
#include "platform/CaptureDevices.h"
#include "platform/KeyTable.h"
#include "platform/PlatformServices.h"
#include "platform/PreferencesStore.h"
#include "platform/SystemSound.h"
#include "screen/CaptureModeShortcuts.h"
#include "screen/ElementDetector.h"
#include "screen/ScreenshotDiagnostics.h"
#include "shared/recording/RecordingArmedModel.h"

#include <QCursor>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>

OverlayRecordArming::OverlayRecordArming(ScreenshotOverlayView& view, OverlayCompositeLayers& layers,
                                         OverlayCompletion& completion, OverlayRegionChrome& regionChrome,
                                         OverlayToolbarPlacement& toolbar)
    : OverlayPart(view), layers_(layers), completion_(completion), regionChrome_(regionChrome),
      toolbar_(toolbar) {
    completion_.follow([this](const OverlayOutcome& outcome) {
        if (outcome.kind == OverlayOutcome::Kind::recordingChosen)
            beginRecordArming(outcome.region, outcome.windowID);
    });
}

bool OverlayRecordArming::pointerOverArmedCameraPreview() const {
    return false;
}

void OverlayRecordArming::switchToScreenshotMode() {
    if (view_.mode() != Mode::record || !selection().committedSelection())
        return;
    const QRectF rect = *selection().committedSelection();
    const QImage image = completion_.croppedImage(rect);
    if (image.isNull())
        return;
    completion_.tearDownSessionUI();
    view_.setMode(Mode::annotate);
    // Arming made the corners square; a screenshot has the default rounding again.
    selection().becomeScreenshot();
    layers_.startWith(CaptureComposition::Layer::backdrop(image, rect));
    completion_.beginAnnotation(rect, image);
    view_.update();
}

RecordingArmedModel& OverlayRecordArming::armedModel() {
    // One per overlay: switching between screenshot and recording keeps the bar's choices.
    if (!recordFormatModel_)
        recordFormatModel_ = new RecordingArmedModel(services().preferencesStore(),
                                                     services().backend<CaptureDevices>(), &view_);
    return *recordFormatModel_;
}

void OverlayRecordArming::beginRecordArming(const QRectF& rect, std::optional<quint32> windowID) {
    // A recording is always rectangular.
    selection().armRecording(rect, windowID);

    QPointer<ScreenshotOverlayView> self(&view_);
    regionChrome_.installChromeView();

    RecordingArmedModel& model = armedModel();
    if (ArmedRecordingUI* armed = armedRecording(); armed && !toolbar_.toolbarContainer()) {
        ArmedRecordingUI::BarActions actions;
        actions.onStart = [self, this] {
            if (self)
                startRecordingFromArmed();
        };
        actions.onCancel = [self, this] {
            if (self)
                view_.handOff().report(RegionScreenshotReport::cancelled());
        };
        actions.onSwitchToScreenshot = [self, this] {
            if (self)
                switchToScreenshotMode();
        };
        actions.onCameraMenu = [self, this] {
            if (self)
                presentCameraMenu();
        };
        actions.onDrag = [self, this](QSizeF translation, bool isFirst) {
            if (self)
                toolbar_.dragToolbar(translation, isFirst);
        };
        actions.onDragEnded = [self, this] {
            if (self)
                toolbar_.endToolbarDrag();
        };
        if (QWidget* bar = armed->makeBar(model, std::move(actions)))
            toolbar_.installFloatingBar(bar, OverlayToolbarPlacement::armedBarMinWidth);
    }

    model.onCameraChanged = [self, this](bool on) {
        if (self)
            updateCameraPreview(on);
    };
    updateCameraPreview(model.camera());
    // The preview reads the effect keys again, which the model has just written.
    model.onEffectsChanged = [self, this] {
        if (self)
            refreshEffectsPreview();
    };
    refreshEffectsPreview();

    selection().enterAnnotation();
    view_.refreshCursorRects();
    // Return, Escape, the arrows and Alt+1…4 reach the overlay.
    view_.setFocus(Qt::OtherFocusReason);
    view_.update();
    emit view_.annotationBegan();
}

void OverlayRecordArming::startRecordingFromArmed() {
    if (view_.mode() != Mode::record || !selection().committedSelection() || !view_.windowFrame())
        return;
    completion_.saveLastRegion(*selection().committedSelection());
    const QRectF screenRect = view_.globalRect(*selection().committedSelection());
    RecordingArmedModel& model = armedModel();
    ScreenshotDiagnostics::log(model.armedStartLogLine());
    view_.handOff().report(RegionScreenshotReport::RecordStart{screenRect, selection().recordWindowID(),
                                                               model.format(), model.pinAfterGIF()});
}

void OverlayRecordArming::updateCameraPreview(bool enabled) {
    ArmedRecordingUI* armed = armedRecording();
    if (enabled && view_.mode() == Mode::record && selection().committedSelection() && view_.windowFrame()) {
        if (!armed)
            return;
        armed->showCameraPreview(view_.globalRect(*selection().committedSelection()));
        if (pendingCameraMenu_ && armed->hasCameraPreview()) {
            pendingCameraMenu_ = false;
            armed->presentCameraMenu();
        }
        return;
    }
    if (armed)
        armed->endCameraPreview(false);
    pendingCameraMenu_ = false;
}

void OverlayRecordArming::refreshEffectsPreview() {
    ArmedRecordingUI* armed = armedRecording();
    if (!armed)
        return;
    if (view_.mode() == Mode::record && selection().committedSelection() && view_.windowFrame())
        armed->refreshEffectsPreview(view_.globalRect(*selection().committedSelection()));
    else
        armed->endEffectsPreview();
}

void OverlayRecordArming::presentCameraMenu() {
    if (ArmedRecordingUI* armed = armedRecording(); armed && armed->hasCameraPreview()) {
        armed->presentCameraMenu();
        return;
    }
    // The menu opens once the bubble is shown.
    pendingCameraMenu_ = true;
    RecordingArmedModel& model = armedModel();
    if (!model.camera()) {
        // Saved, asked of the camera, and reported back through onCameraChanged.
        model.setCamera(true);
        return;
    }
    updateCameraPreview(true);
    if (pendingCameraMenu_) {
        // No bubble could be shown.
        pendingCameraMenu_ = false;
        services().systemSound().beep();
    }
}
