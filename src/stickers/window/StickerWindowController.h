#pragma once
// The controller of one sticker: it builds the sticker's panel, session, content view,
// chrome, zoom read-out, context menu and input, places the panel (at the captured spot,
// or by the payload's kind on the screen under the pointer), shows it and arms its
// monitors, and ends it when the panel closes. Every callback it hands out holds it
// weakly. Geometry in global screen points, y upwards. Main thread.
#include "editor/session/AnnotationAction.h"
#include "stickers/model/StickerPayload.h"
#include "stickers/model/StickerSnapshot.h"
#include "stickers/window/StickerServices.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>

class AnnotationCanvasView;
class AnnotationEditToolbarPanel;
class AnnotationEditorController;
class KeyboardMonitorToken;
class MediaPlayback;
class StickerImageCropOverlay;
class StickerPanel;
class StickerSessionController;
class StickerChromeSurface;
class StickerContentActions;
class StickerContentView;
class StickerInputController;
class StickerRevealController;
class StickerWindowFrame;
class QAction;
class QWindow;
struct ScreenDescription;

class StickerWindowController final : public QObject {
    Q_OBJECT

public:
    // What the manager hears from the sticker; each may be empty.
    struct Callbacks {
        // Once, when the panel closes, after the sticker's monitors are gone.
        std::function<void()> onClose;
        std::function<void()> onHideAllRequested;
        std::function<void()> onToggleAllVisibilityRequested;
        // Around a modal save panel.
        std::function<void()> onWillPresentModal;
        std::function<void()> onDidDismissModal;
        // The manager's own context-menu entries.
        std::function<QList<QAction*>()> contextMenuExtras;
    };

    // The first window and the content's unscaled size and starting scale.
    struct InitialLayout {
        QRectF frame;
        QSizeF baseSize;
        double scale = 1;
        bool operator==(const InitialLayout&) const = default;
    };

    // Builds the sticker, not shown. sourceWindow only helps choose a screen; of the
    // preferred frame only the origin counts.
    StickerWindowController(StickerPayload payload, QWindow* sourceWindow,
                            std::optional<QRectF> preferredFrame, Callbacks callbacks,
                            const StickerServices& services, QObject* parent = nullptr);
    ~StickerWindowController() override;

    // Orders the panel front (taking the keyboard only when allowed) and installs the
    // key, pinch, Ctrl-scroll and Ctrl-reveal monitors.
    void show(bool allowsInitialFocus);
    // Orders the panel out and hides its chrome and zoom read-out; the monitors stay.
    void hide();
    // Closes the panel, which ends the sticker.
    void close();
    bool isVisible() const;
    bool isClosed() const { return closed_; }
    std::optional<StickerSnapshot> snapshot(const QUuid& id) const;

    const StickerPayload& payload() const { return payload_; }
    bool showsShadow() const { return showsShadow_; }
    StickerPanel& panel() const { return *panel_; }
    StickerSessionController& session() const { return *session_; }
    StickerRevealController& reveal() const { return *reveal_; }
    StickerInputController& input() const { return *input_; }
    StickerContentActions& contentActions() const { return *actions_; }
    StickerChromeSurface& chrome() const { return *chrome_; }
    StickerContentView* contentView() const { return contentView_; }
    MediaPlayback* videoPlayback() const { return videoPlayback_.get(); }

    // The screen new stickers go on: the pointer's, else the source window's, else the
    // primary one; none without screens.
    static std::optional<ScreenDescription> targetScreen(const Screens& screens, QWindow* sourceWindow);
    static InitialLayout initialLayout(const StickerPayload& payload, const Screens& screens,
                                       QWindow* sourceWindow);
    // The wanted size within 90 % of the visible frame, centred on it.
    static QRectF centeredInitialFrame(const QSizeF& size, const Screens& screens, QWindow* sourceWindow);
    static QRectF initialFrameForText(const QString& text, bool isCode, const Screens& screens,
                                      QWindow* sourceWindow);
    static QSizeF pdfInitialSize(const QString& path, const Screens& screens, QWindow* sourceWindow);

    // In-place editing of a still picture: the panel shows the annotation canvas over the
    // picture as displayed (turned and mirrored), crop handles around it and the edit
    // toolbar beside it. True from a successful beginEditing() to teardownEditing().
    bool isEditing() const { return isEditing_; }
    // Does nothing unless the sticker is a still, single-frame picture in a window and no
    // turn or mirror is animating.
    void beginEditing();
    // Flattens the edit. Opened by the manager's annotate entry: hands the PNG and the action
    // to the receiver and closes the sticker. Otherwise the sticker shows the PNG, then it is
    // copied, saved or (pin) kept. When flattening fails the edit stays open, a toast says
    // so, and nothing is written. The picture is flattened (and encoded) on a worker: the
    // result lands on a later turn of the main loop, the edit's windows taking no input
    // meanwhile.
    void finishEditing(AnnotationAction action);
    // A finish is on its way back from the worker.
    bool isFinishingEdit() const { return editFinishHold_ != nullptr; }
    // Ends the edit without a result; an annotate edit closes the sticker.
    void cancelEditing();
    // Marks the edit about to begin as opened by the manager's annotate entry: the receiver
    // hears exactly once, finished or cancelled (cancel or close).
    void setAnnotateOrigin(std::function<void(const AnnotationResult&)> onResult);
    bool isAnnotateOrigin() const { return editAnnotateOrigin_; }
    // The flattened edit (rounded when a corner radius was chosen); null or empty when it
    // fails.
    QImage flattenedEditImage() const;
    QByteArray flattenedEditPNG() const;
    // The PNG becomes the sticker's picture at the same scale, top-left corner kept; nothing
    // changes when it does not decode.
    void applyEditedImage(const QByteArray& png);
    // Removes the edit and shows the sticker's current content again.
    void teardownEditing();

    // Crop handles: the overlay's rectangles from the canvas, and which part of the overlay
    // takes the pointer as it moves (global screen point, y upwards).
    void updateCropOverlay();
    void installCropHandleMonitor();
    void updateCropHandleTracking(const QPointF& screenLocation);
    void removeCropHandleMonitor();
    bool hasCropHandleMonitor() const;
    // The editor's text-recognition mode.
    void runEditOCRAnalysis();
    void exitEditOCRMode();

    AnnotationEditorController* editController() const { return editController_.get(); }
    AnnotationCanvasView* editCanvas() const;
    AnnotationEditToolbarPanel* editToolbar() const { return editToolbar_.get(); }
    StickerImageCropOverlay* editCropOverlay() const { return editCropOverlay_.get(); }
    QWidget* editOCROverlay() const;
    const std::optional<QString>& editOCRText() const { return editOCRText_; }
    double editCropCornerRadius() const { return editCropCornerRadius_; }
    bool isCropDragging() const { return cropDragging_; }

private:
    std::unique_ptr<StickerChromeSurface> makeControlsChrome();
    void buildContentView();
    void panelWillClose();
    // The edit's windows, monitors and analysis go; the receiver of an annotate edit hears
    // `cancelled` when it has not heard yet.
    void dropEditing();
    void reportAnnotateResult(const AnnotationResult& result);
    void enterEditOCRMode();
    // The edit's corner radius in image pixels.
    double editCornerRadiusPixels() const;
    // The flattened edit is back: the finish goes on as it would have at once.
    void completeFinish(AnnotationAction action, const QImage& image, const QByteArray& png);

    StickerPayload payload_;
    Callbacks callbacks_;
    const StickerServices services_;
    bool showsShadow_ = true;
    bool closed_ = false;
    // Declared so that each part goes before what it uses.
    std::unique_ptr<StickerSessionController> session_;
    std::unique_ptr<MediaPlayback> videoPlayback_;
    std::unique_ptr<StickerPanel> panel_;
    std::unique_ptr<StickerWindowFrame> frame_;
    std::unique_ptr<StickerChromeSurface> chrome_;
    std::unique_ptr<StickerRevealController> reveal_;
    std::unique_ptr<StickerContentActions> actions_;
    std::unique_ptr<StickerInputController> input_;
    StickerContentView* contentView_ = nullptr;

    // In-place editing. The canvas is the panel's content while editing; it goes before
    // the editor it draws.
    bool isEditing_ = false;
    std::unique_ptr<AnnotationEditorController> editController_;
    QPointer<AnnotationCanvasView> editCanvas_;
    std::unique_ptr<AnnotationEditToolbarPanel> editToolbar_;
    std::unique_ptr<StickerImageCropOverlay> editCropOverlay_;
    QPointer<QWidget> editOCROverlay_;
    QMetaObject::Connection editOCRConnection_;
    QPointer<QObject> editOCRTask_;
    std::optional<QString> editOCRText_;
    double editCropCornerRadius_ = 0;
    bool editAnnotateOrigin_ = false;
    std::function<void(const AnnotationResult&)> editOnResult_;
    // Swallows input to the edit's windows while its finish is on the worker.
    std::unique_ptr<QObject> editFinishHold_;
    bool cropDragging_ = false;
    std::unique_ptr<KeyboardMonitorToken> localCropHandleMonitor_;
    std::unique_ptr<KeyboardMonitorToken> globalCropHandleMonitor_;
};
