#pragma once
#include "capture/screenshot/CaptureComposition.h"
#include "capture/screenshot/OverlayNotice.h"
#include "capture/screenshot/OverlayOutcome.h"
#include "capture/screenshot/OverlayPart.h"
#include "capture/screenshot/PickableWindow.h"
#include "screen/WindowImageTrimmer.h"

#include <QHash>

#include <memory>
#include <utility>

class AnnotationCanvasView;
class AnnotationEditorController;
class OverlayCompositeLayers;
class OverlayWindowList;
class QObject;

// What a finished selection becomes: the editor in place, text recognition, a translation,
// a recording armed or a scroll capture; which image stands for it; the flattened result;
// the remembered region; and the teardown when the user starts over. Main thread only.
class OverlayCompletion : public OverlayPart {
public:
    // Runs `flatten` off the main thread and `done` with its image on the main thread.
    using FlattenWorker =
        std::function<void(std::function<QImage()> flatten, std::function<void(QImage)> done)>;

    // Element mode, below it, forgets its snap targets when the region is given up; the
    // window list names the windows a capture takes and holds their images; the layers hold
    // the composite a capture is cropped from.
    OverlayCompletion(ScreenshotOverlayView& view, OverlayElementMode& elements, OverlayWindowList& windows,
                      OverlayCompositeLayers& layers);
    ~OverlayCompletion();

    void commitSelection(const QRectF& rect);
    void completeSelection(const QRectF& rect, std::optional<quint32> windowID);
    void resolveCaptureImage(const QRectF& rect, std::optional<quint32> windowID,
                             std::function<void(const QImage&, const CaptureComposition::Layer&)> deliver);
    // Nothing can stand for the pending selection: presses are taken again.
    void dropPendingCapture();
    std::pair<QImage, QRectF> trimmedWindowDelivery(const QRectF& pickedRect, quint32 windowID,
                                                    const QImage& image);
    // The frozen pixels under a view rectangle; null when none.
    QImage croppedImage(const QRectF& rect) const;
    // A composite's pixels under a view rectangle, transparent outside its windows.
    QImage compositeCrop(const CaptureComposition::Layer& layer, const QRectF& rect) const;
    void beginAnnotation(const QRectF& rect, const QImage& image);
    // Flattens the annotated capture on a worker and hands it on once it is made; the
    // overlay takes no input until then, so that it is neither committed twice nor
    // cancelled halfway. A commit while one is under way is ignored.
    void finish(AnnotationAction action);
    // A commit's picture is being made: from finish until its hand-off.
    bool isFinishing() const { return bool(inputHold_); }
    void finishTranslateRegion(const QRectF& rect, const QImage& image);
    void saveLastRegion(const QRectF& rect);
    std::optional<QRectF> lastRegionLocal() const;
    void tearDownSessionUI();
    void abandonCommittedRegion();
    // The annotated region becomes a recording's: the editor goes and the region is armed.
    void switchToRecording(const QRectF& region);
    // Follows what becomes of the committed region (OverlayOutcome).
    void follow(std::function<void(const OverlayOutcome&)> follower) { outcome_.follow(std::move(follower)); }

    // Reads the text and QR codes of the chosen image, copies them and reports them
    // as the session's text report; runs once per overlay.
    void captureTextAndFinish(const QImage& image);
    // A hand-off of the chosen image (text or translation) is under way: no second one.
    bool textCaptureInFlight() const { return textCaptureInFlight_; }

    // Clears the editor's selection; false when nothing was selected. Escape deselects
    // before it ends the session.
    bool deselect();
    AnnotationEditorController* editor() const { return editor_.get(); }
    AnnotationCanvasView* canvas() const { return canvas_; }
    bool hasPendingCommit() const { return bool(pendingCommit_); }
    // A commit that waits for the frozen image; the view runs it once the image comes.
    void setPendingCommit(std::function<void()> commit) { pendingCommit_ = std::move(commit); }
    std::function<void()> takePendingCommit() { return std::exchange(pendingCommit_, nullptr); }
    // The view's children are going: the canvas pointer is forgotten and the editor goes after them.
    void setCanvas(AnnotationCanvasView* canvas) { canvas_ = canvas; }
    void releaseEditor();
    // Test seam: an editor put in place as beginAnnotation would.
    void setEditorForTesting(std::unique_ptr<AnnotationEditorController> editor);
    void setCanvasForTesting(AnnotationCanvasView* canvas) { canvas_ = canvas; }
    // Test seam: the worker finish flattens on (the thread pool unless set).
    void setFlattenWorkerForTesting(FlattenWorker worker) { flattenWorker_ = std::move(worker); }

private:
    // Hands the chosen image to text capture on a later turn, once.
    void captureTextOnNextTurn(const QImage& image);

    OverlayElementMode& elements_;
    OverlayWindowList& windows_;
    OverlayCompositeLayers& layers_;
    OverlayNotice<const OverlayOutcome&> outcome_;
    bool textCaptureInFlight_ = false;
    bool textCaptureStarted_ = false;
    std::unique_ptr<AnnotationEditorController> editor_;
    // Child widgets, owned through Qt's parent chain; null while absent.
    AnnotationCanvasView* canvas_ = nullptr;
    // A commit that waits for the frozen image; empty while none waits.
    std::function<void()> pendingCommit_;
    FlattenWorker flattenWorker_;
    // Takes the overlay's input while a commit's picture is made; null otherwise.
    std::unique_ptr<QObject> inputHold_;
};
