#pragma once
#include "capture/screenshot/CaptureComposition.h"
#include "capture/screenshot/OverlayPart.h"
#include "capture/screenshot/PickableWindow.h"
#include "screen/WindowImageTrimmer.h"

#include <QHash>

#include <memory>
#include <utility>

class AnnotationCanvasView;
class AnnotationEditorController;
class QObject;

// What a finished selection becomes: the editor in place, text recognition, a translation,
// a recording armed or a scroll capture; which image stands for it; the flattened result;
// the remembered region; and the teardown when the user starts over. Main thread only.
class OverlayCompletion : public OverlayPart {
public:
    // Runs `flatten` off the main thread and `done` with its image on the main thread.
    using FlattenWorker =
        std::function<void(std::function<QImage()> flatten, std::function<void(QImage)> done)>;

    // What the completion, below every part that reads its editor, asks of or tells the
    // parts above it; the view wires each to the part it names.
    struct Hooks {
        // The window picking: the window a capture names (with its place front to back), and
        // the windows' images grabbed at session start with their trims.
        std::function<std::optional<WindowPick>(std::optional<quint32> windowID)> pickWindow;
        std::function<const QHash<quint32, QImage>&()> preCapturedWindowImages;
        std::function<const QHash<quint32, TrimmedWindowImage>&()> preCapturedTrims;
        // The window picking: the reselect offer is withdrawn.
        std::function<void()> clearReselectHover;
        // The composites: the flattened composite captures are cropped from, and a capture
        // that starts as one layer.
        std::function<const std::optional<CaptureComposition::Layer>&()> compositeBase;
        std::function<void(const CaptureComposition::Layer& layer)> startComposite;
        // The keyboard and the composites: the committed region was given up.
        std::function<void()> regionAbandoned;
        // Recording arming: a region or window armed for recording.
        std::function<void(const QRectF& rect, std::optional<quint32> windowID)> armRecording;
        // Text capture: a hand-off of the chosen image under way, the text read from it
        // (run on a later turn), and the text OCR mode recognised.
        std::function<bool()> textCaptureInFlight;
        std::function<void(bool inFlight)> setTextCaptureInFlight;
        std::function<void(const QImage& image)> captureText;
        std::function<std::optional<QString>()> recognizedText;
        // The editor began: the hint panel follows it, the canvas's wheel zooms the region
        // (the gestures) and leaves the points the region chrome claims; once the canvas
        // shows, it is rounded and the chrome and badge go over it; the toolbar is added,
        // and text capture follows the editor.
        std::function<void(AnnotationEditorController& editor)> hintsFollowEditor;
        std::function<void(double delta)> zoomRegion;
        std::function<bool(const QPointF& windowPoint)> chromeClaims;
        std::function<void()> canvasShown;
        std::function<void(const QRectF& rect)> addToolbar;
        std::function<void(AnnotationEditorController& editor)> textFollowsEditor;
        // The teardown: what follows the editor (text capture, toolbar, hint panel) lets go
        // of it before the canvas goes, and the chrome and badge after it.
        std::function<void()> dropEditorFollowers;
        std::function<void()> dropChrome;
    };

    // Element mode, below it, forgets its snap targets when the region is given up.
    OverlayCompletion(ScreenshotOverlayView& view, OverlayElementMode& elements, Hooks hooks);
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
    OverlayElementMode& elements_;
    const Hooks hooks_;
    std::unique_ptr<AnnotationEditorController> editor_;
    // Child widgets, owned through Qt's parent chain; null while absent.
    AnnotationCanvasView* canvas_ = nullptr;
    // A commit that waits for the frozen image; empty while none waits.
    std::function<void()> pendingCommit_;
    FlattenWorker flattenWorker_;
    // Takes the overlay's input while a commit's picture is made; null otherwise.
    std::unique_ptr<QObject> inputHold_;
};
