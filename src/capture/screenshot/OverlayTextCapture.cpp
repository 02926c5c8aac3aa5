// Reading text in the overlay: a region chosen in text mode is recognised, copied and
// reported; OCR mode of the in-place editor lays a text-selection view over the canvas,
// keeps the merged text for copy-all and puts a badge on every QR code found.
#include "capture/screenshot/ScreenshotOverlayView.h"

#include "capture/canvas/AnnotationCanvasView.h"
#include "capture/editor/AnnotationEditorController.h"
#include "capture/screenshot/QRBadgeView.h"
#include "capture/screenshot/ScreenshotTextRecognition.h"
#include "recognition/ImageAnalysisOverlayView.h"

#include <QPointer>

namespace STR = ScreenshotTextRecognition;

void ScreenshotOverlayView::captureTextAndFinish(const QImage& image) {
    // The completion marks the hand-off in flight before it calls here; the text itself
    // is read and reported once, however often this is reached.
    if (textCaptureStarted)
        return;
    textCaptureStarted = true;
    textCaptureInFlight = true;
    QPointer<ScreenshotOverlayView> self(this);
    STR::captureText(image, this, [self](const QString& text) {
        if (self)
            self->onTextCaptured(text);
    });
}

void ScreenshotOverlayView::enterOCRMode() {
    if (ocrOverlay || !canvas)
        return;
    canvas->setFocus(Qt::OtherFocusReason);
    auto* view = new ImageAnalysisOverlayView(this);
    view->setGeometry(canvas->geometry());
    // Directly above the canvas, under the region's frame and the rest of the chrome.
    view->stackUnder(canvas);
    canvas->stackUnder(view);
    view->show();
    ocrOverlay = view;
    runOCRAnalysis();
}

void ScreenshotOverlayView::runOCRAnalysis() {
    if (!editor || !ocrOverlay)
        return;
    editor->setOCRState({AnnotationEditorController::OCRState::Case::running, false});
    ocrPlainText.reset();
    clearQRBadges();
    delete ocrTask;
    ocrTask = nullptr;
    const QImage image = editor->document().base;
    QPointer<ScreenshotOverlayView> self(this);
    QPointer<ImageAnalysisOverlayView> view(static_cast<ImageAnalysisOverlayView*>(ocrOverlay));
    ocrTask = STR::deliver(STR::ocrAnalysis(image), this, [self, view](const STR::OCRResult& result) {
        if (!self || !view)
            return;
        self->ocrTask = nullptr;
        view->setAnalysis(result.analysis);
        self->ocrPlainText = result.plainText();
        if (self->editor)
            self->editor->setOCRState(
                {AnnotationEditorController::OCRState::Case::ready, !result.mergedText.isEmpty()});
        self->installQRBadges(result.codes);
        view->setSelectableItemsHighlighted(true);
    });
}

void ScreenshotOverlayView::restartOCRAnalysis() {
    runOCRAnalysis();
}

void ScreenshotOverlayView::exitOCRMode() {
    if (!ocrOverlay)
        return;
    delete ocrTask;
    ocrTask = nullptr;
    ocrOverlay->hide();
    ocrOverlay->deleteLater();
    ocrOverlay = nullptr;
    ocrPlainText.reset();
    clearQRBadges();
    if (editor)
        editor->setOCRState({AnnotationEditorController::OCRState::Case::idle, false});
    if (canvas)
        canvas->setFocus(Qt::OtherFocusReason);
}

void ScreenshotOverlayView::installQRBadges(const QList<STR::RecognizedQRCode>& codes) {
    clearQRBadges();
    if (!committedSelection || !ocrOverlay || codes.isEmpty())
        return;
    const QRectF selection = *committedSelection;
    QWidget* below = ocrOverlay;
    for (const STR::RecognizedQRCode& code : codes) {
        auto* badge = new QRBadgeView(code.payload, this);
        badge->setGeometry(toWidget(QRBadgeView::badgeFrame(code.normalizedBox, selection)).toRect());
        // Directly above the text view (and the badges before it), under the frame's chrome.
        badge->stackUnder(below);
        below->stackUnder(badge);
        badge->show();
        below = badge;
        qrBadges.append(badge);
    }
}

void ScreenshotOverlayView::clearQRBadges() {
    for (QWidget* badge : std::as_const(qrBadges)) {
        badge->hide();
        badge->deleteLater();
    }
    qrBadges.clear();
}
