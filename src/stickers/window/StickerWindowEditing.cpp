// Editing a still picture sticker in place: the panel becomes the annotation editor over
// the picture as it is displayed, with crop handles around it and the edit toolbar beside
// it; finishing flattens the edit and shows, copies or saves it, or hands it back to the
// caller that opened the edit.
#include "annotation/AnnotationDocument.h"
#include "annotation/render/AnnotationRenderer.h"
#include "capture/output/WorkerHandOff.h"
#include "capture/screenshot/ScreenshotTextRecognition.h"
#include "clipboard/OwnClipboard.h"
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/session/AnnotationEditorController.h"
#include "editor/session/AnnotationFileSaver.h"
#include "platform/ClipboardTypes.h"
#include "platform/GlobalPointerEvents.h"
#include "platform/ImageAnalyzerEngine.h"
#include "platform/PngWriter.h"
#include "platform/Screens.h"
#include "recognition/ImageAnalysisOverlayView.h"
#include "screen/RegionSelectionChrome.h"
#include "shared/localization/Localization.h"
#include "shared/ui/InputHold.h"
#include "shared/ui/ScreenshotToast.h"
#include "stickers/chrome/StickerChromeSurface.h"
#include "stickers/chrome/StickerRevealController.h"
#include "stickers/content/StickerContentActions.h"
#include "stickers/model/StickerImageConversion.h"
#include "stickers/model/StickerLog.h"
#include "stickers/panel/StickerContentHost.h"
#include "stickers/panel/StickerPanel.h"
#include "stickers/session/StickerResizeGeometry.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/window/AnnotationEditToolbarPanel.h"
#include "stickers/window/StickerImageCropOverlay.h"
#include "stickers/window/StickerWindowController.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QPointer>
#include <cmath>

namespace STR = ScreenshotTextRecognition;

namespace {

constexpr double failureToastSeconds = 2.5;
// How long the found text stays highlighted after an analysis.
constexpr double highlightSeconds = 0.8;

// The edit flattened on the worker, and its PNG where the sticker keeps it.
struct FlatEdit {
    QImage image;
    QByteArray png;
};

// The edit's picture with its marks, rounded when a corner radius was chosen; any thread.
QImage flattened(const AnnotationDocument& document, double radius,
                 const std::function<QImage(const AnnotationDocument&, double)>& flatten) {
    if (flatten)
        return flatten(document, radius);
    const QImage rendered = AnnotationRenderer::render(document);
    if (rendered.isNull() || radius <= 0)
        return rendered;
    return AnnotationRenderer::rounded(rendered, radius);
}

} // namespace

AnnotationCanvasView* StickerWindowController::editCanvas() const {
    return editCanvas_.data();
}

QWidget* StickerWindowController::editOCROverlay() const {
    return editOCROverlay_.data();
}

void StickerWindowController::setAnnotateOrigin(std::function<void(const AnnotationResult&)> onResult) {
    editAnnotateOrigin_ = true;
    editOnResult_ = std::move(onResult);
}

void StickerWindowController::beginEditing() {
    const StickerImagePayload* picture = payload_.image();
    if (isEditing_ || closed_ || session_->isAnimatingTransform() || !payload_.allowsAnnotationEditing() ||
        picture->image.isNull() || !services_.editorPlatform || !services_.makeEditorServices)
        return;
    const QImage image =
        StickerImageConversion::transformed(picture->image, session_->rotationQuarterTurns(),
                                            session_->flipHorizontal(), session_->flipVertical());
    session_->exitViewportZoomIfNeeded();
    isEditing_ = true;
    stickerLog([] { return QStringLiteral("edit in place begins"); });
    reveal_->hideControlsForEditing();
    session_->dismissZoomReadout();
    if (session_->isEditingText())
        session_->finishTextEditing();
    if (session_->isSelectingImageText())
        session_->finishImageTextSelection();
    panel_->setIgnoresMouseEvents(false);

    const QPointer<StickerWindowController> self(this);
    editController_ = std::make_unique<AnnotationEditorController>(
        AnnotationDocument(image, 1, QRectF(0, 0, image.width(), image.height()), {}),
        services_.makeEditorServices(), std::nullopt, true);
    AnnotationEditorController& editor = *editController_;
    editor.allowsCropTool = false;
    auto* canvas = new AnnotationCanvasView(editor, *services_.editorPlatform, services_.pinches);
    canvas->setCropRegionMode(true);
    const QPointer<AnnotationCanvasView> weakCanvas(canvas);
    editor.onChange = [weakCanvas] {
        if (weakCanvas)
            weakCanvas->controllerDidChange();
    };
    editor.supportsOCR = services_.imageAnalyzer->isSupported();
    editor.supportsTranslation = true;
    editor.onCopyAllRecognizedText = [self] {
        if (!self || !self->editOCRText_ || self->editOCRText_->isEmpty())
            return false;
        OwnClipboard::writeString(OwnClipboardWrite::derived, *self->editOCRText_, self->services_.clipboard);
        return true;
    };
    // Only changes of the switch count, applied on the next turn of the main loop.
    editOCRConnection_ = connect(&editor, &AnnotationEditorController::ocrModeChanged, this,
                                 [self, last = editor.ocrMode()](bool on) mutable {
                                     if (on == last || !self)
                                         return;
                                     last = on;
                                     self->services_.scheduler.schedule(0, [self, on] {
                                         if (!self || !self->isEditing_)
                                             return;
                                         if (on)
                                             self->enterEditOCRMode();
                                         else
                                             self->exitEditOCRMode();
                                     });
                                 });

    editCanvas_ = canvas;
    contentView_ = nullptr;
    panel_->hostWidget().setRootView(canvas);
    panel_->allowUserInitiatedFocus();
    panel_->activateInFront();
    canvas->setFocus(Qt::OtherFocusReason);

    editCropOverlay_ = std::make_unique<StickerImageCropOverlay>(services_.panelWindows, services_.screens);
    CropChromeView& crop = editCropOverlay_->drawingView();
    crop.onCropRectChanged = [self](const QRectF& rect) {
        if (self && self->editCanvas_ && self->editCanvas_->isCropRegionMode())
            self->editCanvas_->setCropRectFromViewRect(rect);
    };
    crop.onDragStateChanged = [self](bool dragging) {
        if (self)
            self->cropDragging_ = dragging;
    };
    crop.onCornerRadiusChanged = [self](double radius) {
        if (self)
            self->editCropCornerRadius_ = radius;
    };
    editCropOverlay_->show(*panel_);
    updateCropOverlay();
    installCropHandleMonitor();

    editToolbar_ = std::make_unique<AnnotationEditToolbarPanel>(
        editor, editAnnotateOrigin_,
        [self](AnnotationAction action) {
            if (self)
                self->finishEditing(action);
        },
        [self] {
            if (self)
                self->cancelEditing();
        },
        services_.panelWindows, services_.screens, services_.scheduler,
        services_.editToolbarServices ? *services_.editToolbarServices : AnnotationToolbar::Services{});
    editToolbar_->show(*panel_);
}

void StickerWindowController::updateCropOverlay() {
    if (!editCropOverlay_ || !editCanvas_ || !editCanvas_->isCropRegionMode() || !editController_ ||
        !editController_->document().cropRect)
        return;
    editCropOverlay_->update(editCanvas_->contentRect(),
                             editCanvas_->viewRect(*editController_->document().cropRect));
}

void StickerWindowController::installCropHandleMonitor() {
    if (hasCropHandleMonitor())
        return;
    const QPointer<StickerWindowController> self(this);
    globalCropHandleMonitor_ = services_.pointerEvents.addGlobalMonitor(
        PointerEventMask::mouseMoved, [self](const PointerEvent& event) {
            if (self)
                self->updateCropHandleTracking(event.location);
        });
    localCropHandleMonitor_ = services_.pointerEvents.addLocalMonitor(
        PointerEventMask::mouseMoved, [self](const PointerEvent& event) {
            if (self)
                self->updateCropHandleTracking(event.location);
            return false;
        });
}

bool StickerWindowController::hasCropHandleMonitor() const {
    return localCropHandleMonitor_ || globalCropHandleMonitor_;
}

void StickerWindowController::updateCropHandleTracking(const QPointF& screenLocation) {
    if (!isEditing_ || cropDragging_ || !editCropOverlay_)
        return;
    StickerImageCropOverlay& overlay = *editCropOverlay_;
    const CropChromeView& view = overlay.drawingView();
    const QPointF local = overlay.localPoint(screenLocation);
    const QRectF handles = view.cropRect().translated(view.margin, view.margin);
    if (const std::optional<RectHandle> handle =
            RegionSelectionChrome::handleHit(handles, local, 10, 0, 20)) {
        overlay.setHandleInteractive(true);
        overlay.setHoverHandle(handle);
        overlay.setRadiusHovered(false);
        return;
    }
    if (view.radiusGripHit(local)) {
        overlay.setHandleInteractive(true);
        overlay.setHoverHandle(std::nullopt);
        overlay.setRadiusHovered(true);
        return;
    }
    // Clicks anywhere else reach the canvas below, which sets its own pointer.
    overlay.setHandleInteractive(false);
    overlay.setHoverHandle(std::nullopt);
    overlay.setRadiusHovered(false);
}

void StickerWindowController::removeCropHandleMonitor() {
    localCropHandleMonitor_.reset();
    globalCropHandleMonitor_.reset();
    cropDragging_ = false;
}

void StickerWindowController::enterEditOCRMode() {
    if (editOCROverlay_ || !editCanvas_)
        return;
    editCanvas_->setFocus(Qt::OtherFocusReason);
    auto* overlay = new ImageAnalysisOverlayView(editCanvas_);
    overlay->setGeometry(editCanvas_->rect());
    overlay->setImageRect(editCanvas_->contentRect());
    overlay->show();
    editOCROverlay_ = overlay;
    runEditOCRAnalysis();
}

void StickerWindowController::runEditOCRAnalysis() {
    if (!editController_ || !editOCROverlay_)
        return;
    editController_->translation().setOCRState({AnnotationEditorController::OCRState::Case::running, false});
    editOCRText_.reset();
    // A new run drops the one before it.
    delete editOCRTask_.data();
    const QImage image = editController_->document().base;
    const QPointer<StickerWindowController> self(this);
    const QPointer<ImageAnalysisOverlayView> overlay(
        static_cast<ImageAnalysisOverlayView*>(editOCROverlay_.data()));
    editOCRTask_ = STR::deliver(
        STR::ocrAnalysis(image, services_.imageAnalyzer), this,
        [self, overlay](const STR::OCRResult& result) {
            if (!self || !overlay || !self->editController_)
                return;
            self->editOCRTask_ = nullptr;
            overlay->setAnalysis(result.analysis);
            self->editOCRText_ = result.plainText();
            self->editController_->translation().setOCRState(
                {AnnotationEditorController::OCRState::Case::ready, !result.mergedText.isEmpty()});
            overlay->setSelectableItemsHighlighted(true);
            self->services_.scheduler.schedule(highlightSeconds, [overlay] {
                if (overlay)
                    overlay->setSelectableItemsHighlighted(false);
            });
        });
}

void StickerWindowController::exitEditOCRMode() {
    if (!editOCROverlay_)
        return;
    delete editOCRTask_.data();
    editOCRTask_ = nullptr;
    editOCROverlay_->hide();
    editOCROverlay_->deleteLater();
    editOCROverlay_ = nullptr;
    editOCRText_.reset();
    if (editController_)
        editController_->translation().setOCRState({AnnotationEditorController::OCRState::Case::idle, false});
    if (editCanvas_)
        editCanvas_->setFocus(Qt::OtherFocusReason);
}

double StickerWindowController::editCornerRadiusPixels() const {
    // Corner radius in panel points, as the handles report it, in image pixels.
    return editCropCornerRadius_ > 0.5 && editCanvas_ && editCanvas_->imageScale() > 0
               ? editCropCornerRadius_ / editCanvas_->imageScale()
               : 0;
}

QImage StickerWindowController::flattenedEditImage() const {
    if (!editController_)
        return {};
    return flattened(editController_->document(), editCornerRadiusPixels(), services_.flattenEdit);
}

QByteArray StickerWindowController::flattenedEditPNG() const {
    const QImage image = flattenedEditImage();
    return image.isNull() ? QByteArray() : PngWriter::encode(image);
}

void StickerWindowController::finishEditing(AnnotationAction action) {
    // Ends any text being typed on the canvas, so that it is in the picture.
    if (editCanvas_)
        editCanvas_->setFocus(Qt::OtherFocusReason);
    if (!isEditing_ || !editController_ || editFinishHold_)
        return;
    // Values only cross to the worker: the document shares its picture and marks until
    // either side changes them, and the sticker may be gone when the picture is made.
    const AnnotationDocument document = editController_->document();
    const double radius = editCornerRadiusPixels();
    const bool encodes = !editAnnotateOrigin_;
    QList<QWidget*> windows{&panel_->hostWidget()};
    if (editToolbar_)
        windows.append(&editToolbar_->panel());
    if (editCropOverlay_)
        windows.append(&editCropOverlay_->panel());
    editFinishHold_ = std::make_unique<InputHold>(windows);
    const QPointer<StickerWindowController> self(this);
    WorkerHandOff::run(
        [document, radius, encodes, flatten = services_.flattenEdit] {
            FlatEdit flat;
            flat.image = flattened(document, radius, flatten);
            if (encodes && !flat.image.isNull())
                flat.png = PngWriter::encode(flat.image);
            return flat;
        },
        [self, action](const FlatEdit& flat) {
            if (self)
                self->completeFinish(action, flat.image, flat.png);
        });
}

void StickerWindowController::completeFinish(AnnotationAction action, const QImage& image,
                                             const QByteArray& png) {
    editFinishHold_.reset();
    // Closed or cancelled meanwhile: the edit is gone, and its result with it.
    if (!isEditing_ || closed_)
        return;
    if (image.isNull() || (!editAnnotateOrigin_ && png.isEmpty())) {
        // The edit stays open: closing it would lose the marks for nothing.
        stickerLog([] { return QStringLiteral("edit in place could not be flattened"); });
        ScreenshotToast::show(L(QStringLiteral("sticker.edit.failed")), failureToastSeconds);
        return;
    }
    if (editAnnotateOrigin_) {
        reportAnnotateResult(AnnotationResult::finished(image, action));
        close();
        return;
    }
    applyEditedImage(png);
    teardownEditing();
    switch (action) {
    case AnnotationAction::copy:
        OwnClipboard::writeData(OwnClipboardWrite::derived, png, ClipboardTypes::png, services_.clipboard);
        break;
    case AnnotationAction::save:
        if (callbacks_.onWillPresentModal)
            callbacks_.onWillPresentModal();
        AnnotationFileSaver::save(png, *services_.saveDialog, QDateTime::currentDateTime());
        if (callbacks_.onDidDismissModal)
            callbacks_.onDidDismissModal();
        break;
    case AnnotationAction::pin:
        break;
    }
}

void StickerWindowController::applyEditedImage(const QByteArray& png) {
    const StickerImagePayload* old = payload_.image();
    if (closed_ || !old)
        return;
    const QImage image = QImage::fromData(png, "PNG");
    if (image.isNull())
        return;
    StickerImagePayload edited;
    edited.image = image;
    edited.data = png;
    edited.pasteboardType = ClipboardTypes::png;
    edited.title = old->title;
    edited.source = StickerImagePayload::Source::imageData();
    payload_ = edited;
    actions_->setPayload(payload_);

    const QRectF frame = panel_->frame();
    const std::optional<ScreenDescription> screen = services_.screens.screenContaining(frame.center());
    const QSizeF base =
        StickerReferenceSize::inPoints(StickerImagePixelSize::of(image), screen ? screen->scale : 1);
    const double scale = session_->scale();
    const double width = std::max(1.0, std::trunc(base.width() * scale));
    const double height = std::max(1.0, std::trunc(base.height() * scale));
    // The flattened picture is the new base: no turn or mirror is left, nor a viewport.
    session_->adoptBaseSize(base);
    // The top-left corner stays (y upwards: the top is the frame's far edge).
    panel_->setFrame(QRectF(frame.x(), frame.y() + frame.height() - height, width, height));
}

void StickerWindowController::cancelEditing() {
    // A finish on its way wins: the user asked for it first.
    if (!isEditing_ || editFinishHold_)
        return;
    if (editAnnotateOrigin_) {
        reportAnnotateResult(AnnotationResult::cancelled());
        close();
        return;
    }
    teardownEditing();
}

void StickerWindowController::reportAnnotateResult(const AnnotationResult& result) {
    if (auto receiver = std::exchange(editOnResult_, nullptr))
        receiver(result);
}

void StickerWindowController::dropEditing() {
    if (!isEditing_)
        return;
    editFinishHold_.reset();
    removeCropHandleMonitor();
    disconnect(editOCRConnection_);
    exitEditOCRMode();
    if (editToolbar_) {
        editToolbar_->hide();
        // A toolbar button may be what finished the edit: the toolbar goes once it returns.
        editToolbar_.release()->deleteLater();
    }
    if (editCropOverlay_) {
        editCropOverlay_->hide();
        editCropOverlay_.reset();
    }
    if (AnnotationCanvasView* canvas = editCanvas_.data()) {
        if (panel_->hostWidget().rootView() == canvas)
            panel_->hostWidget().takeRootView();
        canvas->hide();
        canvas->deleteLater();
    }
    // The editor outlives the canvas and the toolbar that use it: deferred deletions run in
    // the order they were asked for.
    if (editController_)
        editController_.release()->deleteLater();
    editCanvas_ = nullptr;
    editCropCornerRadius_ = 0;
    isEditing_ = false;
}

void StickerWindowController::teardownEditing() {
    if (!isEditing_)
        return;
    dropEditing();
    stickerLog([] { return QStringLiteral("edit in place ends"); });
    buildContentView();
    const double opacity = session_->opacity();
    reveal_->updateMouseEventPassthrough(opacity);
    reveal_->syncTransparentRevealState(opacity);
}
