#pragma once
#include "capture/screenshot/OverlayPart.h"

#include <QMetaObject>
#include <QString>

class AnnotationEditorController;
class QWidget;
namespace ScreenshotTextRecognition {
struct RecognizedQRCode;
}

// Reading text in the overlay: text mode's capture, OCR mode's text-selection view and the
// QR-code badges. Main thread only.
class OverlayTextCapture : public OverlayPart {
public:
    // The completion holds the editor and canvas the recognition shows on.
    OverlayTextCapture(ScreenshotOverlayView& view, OverlayCompletion& completion);

    // Reads the text and QR codes of the chosen image, copies them and reports them
    // through onTextCaptured; runs once per overlay.
    void captureTextAndFinish(const QImage& image);
    // Lays the text-selection view over the canvas and analyses the region.
    void enterOCRMode();
    // Starts the analysis of the editor's current image for OCR mode.
    void runOCRAnalysis();
    // Analyses the region's new image again.
    void restartOCRAnalysis();
    void exitOCRMode();
    // One badge per code, placed on the code's top-right corner inside the region.
    void installQRBadges(const QList<ScreenshotTextRecognition::RecognizedQRCode>& codes);
    void clearQRBadges();

    QWidget* ocrOverlay() const { return ocrOverlay_; }
    const std::optional<QString>& ocrPlainText() const { return ocrPlainText_; }
    const QList<QWidget*>& qrBadges() const { return qrBadges_; }
    bool textCaptureInFlight() const { return textCaptureInFlight_; }
    bool textCaptureStarted() const { return textCaptureStarted_; }
    QObject* ocrTask() const { return ocrTask_; }
    // A hand-off of the chosen image (text or translation) is under way: no second one.
    void setTextCaptureInFlight(bool value) { textCaptureInFlight_ = value; }
    // OCR mode follows the editor's switch, applied on the next turn; until disconnected.
    void followEditor(AnnotationEditorController& editor);
    void stopFollowingEditor();
    // The view's children are going: the OCR layer and the badges are forgotten.
    void forgetWidgets() {
        ocrOverlay_ = nullptr;
        qrBadges_.clear();
    }

private:
    OverlayCompletion& completion_;
    // Text-selection overlay of OCR mode.
    QWidget* ocrOverlay_ = nullptr;
    std::optional<QString> ocrPlainText_;
    QMetaObject::Connection ocrConnection_;
    // QR-code badges over the region.
    QList<QWidget*> qrBadges_;
    bool textCaptureInFlight_ = false;
    bool textCaptureStarted_ = false;
    // The running analysis of OCR mode; deleting it drops its result. Null while none runs.
    QObject* ocrTask_ = nullptr;
};
