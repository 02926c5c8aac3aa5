#pragma once
#include "capture/screenshot/OverlayPart.h"

#include <QMetaObject>
#include <QString>

class AnnotationEditorController;
class QWidget;
namespace ScreenshotTextRecognition {
struct RecognizedQRCode;
}

// Reading text in the in-place editor: OCR mode's text-selection view, the text it read for
// copy-all, and the QR-code badges. Main thread only.
class OverlayTextCapture : public OverlayPart {
public:
    // The completion holds the editor and canvas the recognition shows on; text capture
    // follows the editor while it stands.
    OverlayTextCapture(ScreenshotOverlayView& view, OverlayCompletion& completion);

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
    QObject* ocrTask() const { return ocrTask_; }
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
    // The running analysis of OCR mode; deleting it drops its result. Null while none runs.
    QObject* ocrTask_ = nullptr;
};
