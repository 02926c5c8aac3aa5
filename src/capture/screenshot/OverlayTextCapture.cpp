// Reading text in the in-place editor: OCR mode lays a text-selection view over the canvas,
// keeps the merged text for copy-all and puts a badge on every QR code found.
#include "capture/screenshot/OverlayTextCapture.h"

#include "capture/screenshot/OverlayCompletion.h"
#include "capture/screenshot/QRBadgeView.h"
#include "capture/screenshot/ScreenshotOverlayView.h"
#include "capture/screenshot/ScreenshotTextRecognition.h"
#include "clipboard/OwnClipboard.h"
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/session/AnnotationEditorController.h"
#include "platform/PlatformServices.h"
#include "platform/Scheduler.h"
#include "recognition/ImageAnalysisOverlayView.h"

#include <QPointer>

namespace STR = ScreenshotTextRecognition;

OverlayTextCapture::OverlayTextCapture(ScreenshotOverlayView& view, OverlayCompletion& completion)
    : OverlayPart(view), completion_(completion) {
    completion_.follow([this](const OverlayOutcome& outcome) {
        if (outcome.kind == OverlayOutcome::Kind::editorShown && completion_.editor()) {
            followEditor(*completion_.editor());
        } else if (outcome.kind == OverlayOutcome::Kind::editorDropped) {
            stopFollowingEditor();
            exitOCRMode();
        }
    });
}

void OverlayTextCapture::enterOCRMode() {
    AnnotationCanvasView* canvas = completion_.canvas();
    if (ocrOverlay_ || !canvas)
        return;
    canvas->setFocus(Qt::OtherFocusReason);
    auto* view = new ImageAnalysisOverlayView(&view_);
    view->setGeometry(canvas->geometry());
    // Directly above the canvas, under the region's frame and the rest of the chrome.
    view->stackUnder(canvas);
    canvas->stackUnder(view);
    view->show();
    ocrOverlay_ = view;
    runOCRAnalysis();
}

void OverlayTextCapture::runOCRAnalysis() {
    if (!completion_.editor() || !ocrOverlay_)
        return;
    completion_.editor()->translation().setOCRState(
        {AnnotationEditorController::OCRState::Case::running, false});
    ocrPlainText_.reset();
    clearQRBadges();
    delete ocrTask_;
    ocrTask_ = nullptr;
    const QImage image = completion_.editor()->document().base;
    QPointer<ScreenshotOverlayView> self(&view_);
    QPointer<ImageAnalysisOverlayView> view(static_cast<ImageAnalysisOverlayView*>(ocrOverlay_));
    ocrTask_ = STR::deliver(
        STR::ocrAnalysis(image, services().imageAnalyzerEngine()), &view_,
        [self, this, view](const STR::OCRResult& result) {
            if (!self || !view)
                return;
            ocrTask_ = nullptr;
            view->setAnalysis(result.analysis);
            ocrPlainText_ = result.plainText();
            if (completion_.editor())
                completion_.editor()->translation().setOCRState(
                    {AnnotationEditorController::OCRState::Case::ready, !result.mergedText.isEmpty()});
            installQRBadges(result.codes);
            view->setSelectableItemsHighlighted(true);
        });
}

void OverlayTextCapture::restartOCRAnalysis() {
    runOCRAnalysis();
}

void OverlayTextCapture::exitOCRMode() {
    if (!ocrOverlay_)
        return;
    delete ocrTask_;
    ocrTask_ = nullptr;
    ocrOverlay_->hide();
    ocrOverlay_->deleteLater();
    ocrOverlay_ = nullptr;
    ocrPlainText_.reset();
    clearQRBadges();
    if (completion_.editor())
        completion_.editor()->translation().setOCRState(
            {AnnotationEditorController::OCRState::Case::idle, false});
    if (completion_.canvas())
        completion_.canvas()->setFocus(Qt::OtherFocusReason);
}

void OverlayTextCapture::installQRBadges(const QList<STR::RecognizedQRCode>& codes) {
    clearQRBadges();
    if (!selection().committedSelection() || !ocrOverlay_ || codes.isEmpty())
        return;
    const QRectF region = *selection().committedSelection();
    QWidget* below = ocrOverlay_;
    for (const STR::RecognizedQRCode& code : codes) {
        auto* badge = new QRBadgeView(code.payload, services().generalClipboard(), scheduler(), &view_);
        badge->setGeometry(view_.toWidget(QRBadgeView::badgeFrame(code.normalizedBox, region)).toRect());
        // Directly above the text view (and the badges before it), under the frame's chrome.
        badge->stackUnder(below);
        below->stackUnder(badge);
        badge->show();
        below = badge;
        qrBadges_.append(badge);
    }
}

void OverlayTextCapture::clearQRBadges() {
    for (QWidget* badge : std::as_const(qrBadges_)) {
        badge->hide();
        badge->deleteLater();
    }
    qrBadges_.clear();
}

void OverlayTextCapture::followEditor(AnnotationEditorController& editor) {
    QPointer<ScreenshotOverlayView> self(&view_);
    // Copy-all takes the text OCR mode read.
    editor.onCopyAllRecognizedText = [self, this] {
        if (!self || !ocrPlainText_ || ocrPlainText_->isEmpty())
            return false;
        OwnClipboard::writeString(OwnClipboardWrite::derived, *ocrPlainText_, services().generalClipboard());
        return true;
    };
    // Only changes of the switch count, applied on the next turn of the main loop.
    ocrConnection_ = QObject::connect(&editor, &AnnotationEditorController::ocrModeChanged, &view_,
                                      [self, this, last = editor.ocrMode()](bool on) mutable {
                                          if (on == last)
                                              return;
                                          last = on;
                                          scheduler().schedule(0, [self, this, on] {
                                              if (!self)
                                                  return;
                                              if (on)
                                                  enterOCRMode();
                                              else
                                                  exitOCRMode();
                                          });
                                      });
}

void OverlayTextCapture::stopFollowingEditor() {
    QObject::disconnect(ocrConnection_);
}
