#pragma once
// The transparent ink canvas laid over the live screen: one per drawing surface, with an
// editing session of its own (the document at scale 1 on a transparent base, its undo
// history and the selection, as the editor window keeps them), the current tool, colour
// and sizes, the state of the running pointer gesture, fading ink and the laser. Hosts put
// it into a focusable overlay panel.
//
// Two point systems meet here. Widget points are Qt's (origin top left, y down) and equal
// the document's image points, so elements, marquees and the drag points need no mapping.
// View points have their origin at the bottom left with y up; the laser samples, the size
// hint and the inline field's anchors are kept in them, and cross to widget points through
// `flipped` alone. Timers and the clock come from the scheduler the host passes; every
// deferred call holds the canvas by QPointer and does nothing once it is gone.
#include "annotation/AnnotationDocument.h"
#include "annotation/AnnotationStyle.h"
#include "annotation/Handle.h"
#include "annotation/RGBAColor.h"
#include "editor/live/LiveAnnotationTool.h"
#include "editor/session/CanvasInputRouter.h"
#include "editor/session/ClipboardPaste.h"
#include "editor/session/EditorDocumentSession.h"
#include "editor/session/EditorDraftGesture.h"
#include "editor/session/EditorElementCommands.h"
#include "editor/session/EditorHandleGesture.h"
#include "editor/session/EditorMoveGesture.h"
#include "editor/session/EditorTextEditSession.h"
#include "platform/Scheduler.h"
#include "shared/ui/ClickCounter.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>

struct AnnotationImage;
struct CanvasCursor;
class Clipboard;
class InlineEditorField;
class LiveContextMenuAction;
class LiveContextMenuHost;
class LiveContextMenuPresenter;
struct LiveContextMenuContext;
struct LiveContextMenuEnvironment;
class QPainter;
class QWheelEvent;
enum class LiveSizePreset;

class LiveAnnotationCanvasView final : public QWidget {
    Q_OBJECT

public:
    // One laser sample: a view point and the media-clock second it was passed.
    struct LaserSample {
        QPointF point;
        double at = 0;
        friend bool operator==(const LaserSample&, const LaserSample&) = default;
    };
    using LaserStroke = QList<LaserSample>;

    // When a fading element was stamped and the opacity it fades from.
    struct Birthday {
        double at = 0;
        double opacity = 1;
        friend bool operator==(const Birthday&, const Birthday&) = default;
    };

    // Where (a view point) and until when the size hint shows.
    struct SizeHint {
        QPointF at;
        double until = 0;
        friend bool operator==(const SizeHint&, const SizeHint&) = default;
    };

    static constexpr int undoLimit = EditorDocumentSession::undoLimit;
    static constexpr double defaultFontSize = 18;
    // Fading ink: the tick interval and the fade at the end of each lifetime, in seconds.
    static constexpr double expiryTickSeconds = 0.05;
    static constexpr double fadeSeconds = 0.6;
    // An opacity moves only by more than this, so lasting ink costs no redraws.
    static constexpr double opacityEpsilon = 0.002;
    // The laser: sample life, the movement that makes a new sample, smoothing, layer alpha.
    static constexpr double laserLifeSeconds = 0.55;
    static constexpr double laserTickSeconds = 1.0 / 60.0;
    static constexpr double laserMinimumStep = 1.5;
    static constexpr int laserSubdivisions = 4;
    static constexpr double laserLayerAlpha = 0.72;
    static constexpr double laserHeadRadius = 9;
    static constexpr double laserHeadCoreRadius = 3.5;
    // How near a handle a press grabs it (element hits take the input router's slack).
    static constexpr double handleHitDistance = 8;
    // `frame` gives the size (its origin is the canvas's place in its parent); the
    // scheduler outlives the canvas.
    LiveAnnotationCanvasView(const QRectF& frame, Scheduler& scheduler, QWidget* parent = nullptr);
    ~LiveAnnotationCanvasView() override;

    // Host settings. Writing them does nothing else.
    bool isDrawingEnabled() const { return isDrawingEnabled_; }
    void setDrawingEnabled(bool enabled) { isDrawingEnabled_ = enabled; }
    LiveAnnotationTool tool() const { return tool_; }
    void setTool(LiveAnnotationTool tool) { tool_ = tool; }
    bool selectionRequiresCommand() const { return router_.rules().presses.selectionRequiresCommand; }
    void setSelectionRequiresCommand(bool required) { router_.setSelectionRequiresCommand(required); }
    // Whether views lie beneath the canvas in its window (a board, a spotlight): its ink is
    // then drawn over them rather than replacing their pixels, as the window repaints what
    // lies beneath a repainted area first.
    bool paintsOverLayers() const { return paintsOverLayers_; }
    void setPaintsOverLayers(bool over) { paintsOverLayers_ = over; }
    // Held weakly: `owner` is the object whose end ends the host (often the host itself);
    // without an owner the host must outlive the canvas.
    LiveContextMenuHost* contextMenuHost() const;
    void setContextMenuHost(LiveContextMenuHost* host, QObject* owner);
    // Type size of new text and step badges while no size is chosen for the tool;
    // a value that is not a finite number is ignored.
    double fontSize() const { return fontSize_; }
    void setFontSize(double size);
    // Seconds each element stays before it fades out; 0 or less keeps ink.
    double elementLifetime() const { return elementLifetime_; }
    void setElementLifetime(double seconds);

    // Called when inline text editing starts and when it ends.
    std::function<void()> onTextEditingChange;
    // Called after a gesture and after the document changes whose operations say so.
    std::function<void()> onDocumentChange;

    // What a host reads to decide what to offer.
    bool hasSelection() const { return session_.hasSelection(); }
    bool hasStrokes() const { return !session_.document().elements.isEmpty(); }
    bool canUndo() const { return session_.canUndo(); }
    bool canRedo() const { return session_.canRedo(); }
    bool isEditingText() const { return !textField_.isNull(); }

    // Inline text and badge label editing (LiveCanvasTextEditing.cpp).
    // Applies the typed text (a new text, an existing text's string, a badge's label) with
    // one undo step when it changes anything, then closes the field; nothing without one.
    void commitTextEditing();
    // Closes an open field; the document stays as it was.
    void cancelTextEditing();
    // Closes the field (when one is open) and ends editing: the keyboard goes back through
    // the canvas's panel, which stays on screen.
    void tearDownTextField();

    // The co-selected ids in the set's order, then the primary (once, last).
    QList<QUuid> allSelectedIDs() const;
    // The first element with the id.
    std::optional<AnnotationElement> element(const QUuid& id) const;
    // The style a new element of the tool gets: the current colour, the chosen or default
    // width, the chosen or canvas type size (text and step), an outline for the arrow.
    AnnotationStyle currentStyle(LiveAnnotationTool tool) const;
    // The live tool that draws an element kind; none for kinds no live tool makes.
    static std::optional<LiveAnnotationTool> liveTool(const AnnotationKind& kind);

    // The ink alone on a transparent bitmap of the canvas size times `scale` (premultiplied
    // RGBA); a null image when the bitmap cannot be made.
    QImage renderInk(double scale);
    // A fully transparent premultiplied RGBA image of the size, whole pixels, at least 1 x 1
    // (also for sizes that are negative or not finite).
    static QImage transparentBase(const QSizeF& size);
    // The handles a selected element shows and offers to the handle hit test.
    static QList<HandlePlacement> liveHandles(const AnnotationElement& element);
    // The four corners of a text element's frame: its visual box grown by 8.
    static QList<HandlePlacement> textHandles(const AnnotationElement& element);

    // The laser's trail geometry.
    // Half the trail's width at a sample of the age: 4 when fresh, 1.5 at the end of its life.
    static double laserHalfWidth(double ageSeconds);
    // The samples resampled along a uniform Catmull-Rom curve; unchanged below 3 samples or
    // 2 subdivisions.
    static LaserStroke laserSmoothed(const LaserStroke& samples, int subdivisions);
    // The closed outline of a stroke's ribbon, in the samples' own coordinates.
    static QPainterPath laserRibbon(const LaserStroke& samples, double now);

    // Between view points (y up from the bottom) and widget or image points (y down from
    // the top) of a canvas of the height; the same flip serves both directions.
    static QPointF flipped(const QPointF& point, double height) { return {point.x(), height - point.y()}; }
    QPointF imagePointFromView(const QPointF& viewPoint) const;
    QPointF viewPointFromImage(const QPointF& imagePoint) const;

    // Editing commands, called by the hosts' key monitors, toolbars and the context menu.
    // Each changes the document in place and keeps the canvas's own undo history; each does
    // nothing when it has nothing to act on.
    // Undo ends an open text edit and does nothing else; redo does nothing while one is open.
    // Both first end a running run of nudges or wheel steps.
    void undo();
    void redo();
    // Removes all ink and the laser trail; one undo step when there was ink.
    void clear();
    void clearSelection();
    // The topmost element becomes the primary, every other one co-selected.
    void selectAllElements();
    // Copies of the live selection 16 points right and down, on top, selected in its place.
    void duplicateSelection();
    // Moves the selection as one block past one unselected element, or to the front or back.
    void changeSelectionLayer(bool forward, bool toEdge);
    void deleteSelection();
    // The colour of new elements; recolours the live selection's strokes.
    const RGBAColor& currentColor() const { return currentColor_; }
    void setColor(const RGBAColor& color);
    // Moves the live selection (hosts pass 1 point per arrow key, 10 with Shift); a run of
    // nudges and wheel steps less than 0.5 s apart is one undo step. Offsets that are not
    // finite numbers are ignored.
    void nudgeSelection(double dx, double dy);
    // The label a new step badge gets.
    QString nextStepLabel() const;
    // Fits the ink to a new canvas size (each side rounded, at least 1; sides that are not
    // finite numbers are ignored): elements scale with the sides, widths and type sizes with
    // the smaller factor. The history is discarded. The host sets the widget's frame.
    void resizeTo(const QSizeF& size);

    // Wheel resizing: the size hint shows this long after the last pending-size step and
    // fades out over the last part of it. (A run of wheel steps or nudges is a burst of the
    // session, by the live canvas's rules.)
    static constexpr double sizeHintSeconds = 1.1;
    static constexpr double sizeHintFadeSeconds = 0.35;
    static constexpr double sizeHintTickSeconds = 0.05;
    // The size the next element of the tool gets: its chosen size, else its default (the
    // canvas's type size for text and step badges, the tool's width otherwise).
    double pendingSize(LiveAnnotationTool tool) const;

    // Pointer gestures.
    // Ends the running gesture as a release would; hosts call it when they switch drawing
    // off during one.
    void endStroke();
    // What a press of the primary button at a widget point would start now, before the
    // canvas's own tools (the laser and the eraser) take it.
    PressAnswer pressAnswer(const QPointF& widgetPoint, Qt::KeyboardModifiers modifiers,
                            int clickCount) const;
    // The pointer over a view point while no button is held.
    CanvasCursor cursorAtView(const QPointF& viewPoint) const;
    // What a wheel step at a widget point would change now.
    WheelAnswer wheelAnswer(const QPointF& widgetPoint, Qt::KeyboardModifiers modifiers) const;
    // Hosts call this on every change of the modifier keys (Shift, Alt), so that the shape
    // being drawn follows them without the pointer moving.
    void updateDraftModifiers(bool constrained, bool fromCenter);

    // Clipboard, image paste and drop. Copied elements go to the element clipboard the
    // editor shares, never to the system clipboard, whose change count only tells a later
    // paste whether something newer was copied since. Hosts pass the general clipboard.
    // Copy and cut return whether anything was copied; false changes nothing. Copy takes
    // every selected element, co-selected first and the primary last.
    bool copySelection(const Clipboard& clipboard);
    // A copy, then deleteSelection() when it copied something.
    bool cutSelection(const Clipboard& clipboard);
    // Runs on the main thread once a paste has finished: whether anything went in.
    using PasteDone = std::function<void(bool inserted)>;
    // The copied elements, 16 points further right and down at every paste, while the
    // clipboard has not changed since the copy; else a picture on the clipboard; else the
    // copied elements. Not while drawing is off or text is being edited. The copied
    // elements that win outright go in at once; otherwise the clipboard's offer is read
    // and the picture decoded off the main thread (another program may be slow to answer),
    // and the insertion follows on the main thread if drawing is still on and no text is
    // being edited. Returns whether the paste key is taken: refused, false, with nothing
    // changed and done not called; else true, also when the read then finds nothing to
    // insert, and done runs later, never before this returns.
    bool pasteClipboard(const Clipboard& clipboard, PasteDone done = {});
    // The clipboard's picture, centred on the pointer at the call while it is over the
    // canvas, else on the canvas centre. Read, answered and refused as pasteClipboard.
    bool pasteImage(const Clipboard& clipboard, PasteDone done = {});
    // A new image element centred on the image point (the canvas centre without one), at its
    // size in points but at most half the canvas each way, kept inside the canvas; it
    // becomes the selection. An open text edit is dropped.
    QUuid insertImage(const AnnotationImage& image, std::optional<QPointF> imagePoint);
    // Points of the canvas per pixel of an inserted picture: 1 over the backing scale, or 1
    // when that scale is below 1.
    double pointsPerPixel() const;

    // The context menu (a right press opens it). Hit-tests a view point, selects what was
    // clicked (the empty canvas drops the selection) and describes the situation.
    LiveContextMenuContext contextMenuContext(const QPointF& viewPoint,
                                              const LiveContextMenuEnvironment& environment);
    // Carries out a chosen entry: editing on the canvas, the rest through the host (dropped
    // when the host is gone).
    void perform(const LiveContextMenuAction& action);

protected:
    void paintEvent(QPaintEvent* event) override;
    // With a selection: its widths or type sizes (Ctrl: its opacities); without one: the
    // current tool's pending size, shown by the size hint. Passed on while drawing is off.
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Pictures dropped from other programs and the file manager (XDND), offered as a copy.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend struct LiveCanvasTestAccess;

    // What a paste puts in, and where: the stored elements, or a picture read from the
    // clipboard's offer off the main thread, at the pointer when it is over the canvas.
    bool pasteStoredElements();
    ClipboardPaste::Receiver pasteReceiver();
    int maxPastedPixel() const;

    // What the running pointer gesture does; `resize` carries the dragged handle.
    struct DragMode {
        enum class Case { resize, none, draft, move, erase, marquee, laser };
        Case kind = Case::none;
        std::optional<Handle> handle;

        static DragMode resize(const Handle& handle) { return {Case::resize, handle}; }
        bool is(Case other) const { return kind == other; }
        friend bool operator==(const DragMode&, const DragMode&) = default;
    };

    // History and selection, for the gestures and commands.
    const AnnotationDocument& document() const { return session_.document(); }
    // Changes the elements in place, through the session.
    void changeElements(const std::function<void(QList<AnnotationElement>&)>& change);
    std::optional<QUuid> selectedID() const { return session_.selectedID(); }
    QSet<QUuid> coSelectedIDs() const { return session_.coSelectedIDs(); }
    void select(std::optional<QUuid> primary, const QSet<QUuid>& co = {});
    // What undo and redo add once the session has restored a snapshot and pruned the
    // selection to what exists: birthdays for restored elements and, while ink fades, the
    // expiry timer.
    void didRestoreHistory();
    // The index of the first element with the id, or -1.
    int elementIndex(const QUuid& id) const;

    // Repaint requests. Ink changes repaint everything; the laser, the size hint and the
    // easing repaint the union of what they painted last and what they paint now.
    void requestFullRepaint();
    void requestRepaint(const QRect& widgetRect);

    // Commands (LiveCanvasCommands.cpp).
    // The selection list reduced to the ids that have an element, in the same order.
    QList<QUuid> liveSelection() const;
    // Sizes the live selection by the preset, or sets the current tool's pending size.
    void applySize(LiveSizePreset preset);

    // Wheel resizing (LiveCanvasWheel.cpp).
    void adjustPendingSize(const QWheelEvent& event);
    void showSizeHint(const QPointF& viewPoint);
    void tickSizeHint();
    void drawSizeHint(QPainter& painter) const;
    // Everything the size hint paints at the moment, in widget pixels; empty without one.
    QRect sizeHintPaintBounds(double now) const;
    void refreshSizeHintRepaint();

    // Rendering (layer order of paintEvent).
    // A side in whole pixels, at least 1; sizes that are not finite numbers give 1.
    static int wholePixels(double side);
    struct InkCacheKey {
        QSize pixelSize;
        qreal devicePixelRatio = 1;
        QSize baseSize; // the document's: spotlights veil all of it
        std::optional<QUuid> editingElementID;
        friend bool operator==(const InkCacheKey&, const InkCacheKey&) = default;
    };
    InkCacheKey inkCacheKey() const;
    // Brings the cached ink up to date with the document: where few elements changed, only
    // their extents are drawn again; otherwise all of it.
    void ensureInkCache();
    // Draws the changed elements' extents again; false when only a whole redraw will do
    // (order changed, spotlights, most of the canvas).
    bool redrawInkCacheWhereChanged(const QList<AnnotationElement>& shown);
    // While a stroke is drawn it is the topmost element and changes at every pointer move:
    // the ink under it is kept apart, so that each change draws that one element alone.
    // False when the change is another.
    bool redrawTopElement(const QList<AnnotationElement>& shown);
    void drawInk(QPainter& painter, const QList<AnnotationElement>& elements);
    // The elements as the ink layer shows them: pending erasures at half their opacity.
    QList<AnnotationElement> displayedElements() const;
    // Everything an element may paint, in widget points, shadow included.
    QRectF inkExtent(const AnnotationElement& element) const;
    void drawEraseMarquee(QPainter& painter) const;
    void drawSelectionChrome(QPainter& painter, const AnnotationElement& element, bool withHandles) const;
    void drawSelectionMarquee(QPainter& painter) const;
    void drawTextFieldFrame(QPainter& painter) const;
    void drawMarquee(QPainter& painter, const QRectF& rect, const QColor& stroke, const QColor& fill) const;
    void drawHandleDot(QPainter& painter, const QPointF& at) const;
    void strokeDashedRect(QPainter& painter, const QRectF& rect) const;
    QColor accent(double alpha) const;

    // Pointer gestures (press, drag, end) and drafts.
    void primaryPress(const QPointF& widgetPoint, Qt::KeyboardModifiers modifiers, int clickCount);
    void primaryDrag(const QPointF& widgetPoint, Qt::KeyboardModifiers modifiers);
    void finishGesture();
    void startMove(const QPointF& imagePoint);
    // The primary element's handles in view points, each with the reach of a press.
    QList<HandleTarget> handleTargets() const;
    void dragMarquee(const QPointF& imagePoint);
    void dragErase(const QPointF& imagePoint);
    void dragMove(const QPointF& imagePoint);
    void dragResize(const QPointF& imagePoint, bool constrained);
    // The ids of the elements whose visual box meets the rectangle, in stacking order.
    QList<QUuid> elementsMeeting(const QRectF& imageRect) const;
    void startDraft(const QPointF& viewPoint, const QPointF& imagePoint, bool constrained, bool fromCenter);
    void updateDraft(const QPointF& current, bool constrained, bool fromCenter);
    void finishDraft();
    // Shapes follow the tool the host picks now; each step of an arrow's eased bend repaints
    // what the draft painted and paints.
    void wireDrafts();
    // Everything the draft paints, in widget points; none without a draft.
    std::optional<QRectF> draftExtent() const;
    // Repaints what the draft painted (`before`) and what it paints now; all of the canvas
    // when either is unknown.
    void refreshDraftRepaint(const std::optional<QRectF>& before);

    // The context menu (LiveCanvasContextMenu.cpp): builds it for a right press at a widget
    // point and shows it; returns once it has closed.
    void rightMouseDown(const QPointF& widgetPoint);
    // Takes the leaders off the selected step badges, as one undo step.
    void removeSelectedLeaders();

    // Inline text and badge label editing, where the gestures hand over to it.
    void beginTextEditing(const AnnotationElement& existing);
    void beginTextEditingAtView(const QPointF& viewPoint);
    void beginBadgeEditing(const AnnotationElement& existing);
    // Creates the field over `textAnchorImage_`, gives it the keyboard and lays it out.
    void installTextField(double fontSize, const RGBAColor& color, const QString& text,
                          const QString& fontName, bool centered);
    // Sizes and places the field from its text; its frame is worked out in view points.
    void layoutTextField();
    // After every edit of the field's text: a badge label's font refits, the lines keep
    // their pitch, and the field is laid out again, now and once the edit has settled.
    void textFieldTextDidChange();
    void scheduleTextFieldLayout();
    // Lines `pitch` apart with a quarter of the font's natural height above the glyphs.
    void applyTextFieldLineMetrics();
    // Removes the field widget alone, leaving the editing state to the caller.
    void discardTextFieldWidget();
    // The text or badge being edited: the field shows it in place of the ink, and it does not fade.
    std::optional<QUuid> editingElementID() const;

    // Fading ink.
    void stampBirthday(const QUuid& id);
    void stampMissingBirthdays();
    void ensureExpiry();
    void tickExpiry();
    void restoreExpiringOpacities();
    // Writes the opacity without an undo step, a notice or a repaint; a value that is not a
    // finite number is ignored. True when an element took it.
    bool adjustOpacityQuietly(const QUuid& id, double opacity);
    void stopExpiry();

    // The laser.
    // A press of the laser tool starts a stroke here; drags append to it.
    void startLaserStroke(const QPointF& viewPoint);
    void appendLaserSample(const QPointF& viewPoint);
    void ensureLaserTimer();
    void tickLaser();
    void clearLaser();
    void drawLaserTrail(QPainter& painter, const QRect& dirty) const;
    // The live strokes at the moment, in widget points, without samples past their life.
    QList<LaserStroke> visibleLaserStrokes(double now) const;
    // Everything the trail paints at the moment, in widget pixels; empty without a trail.
    QRect laserPaintBounds(double now) const;
    // Repaints what the trail painted and what it paints now.
    void refreshLaserRepaint();
    QColor laserColor() const;

    Scheduler& scheduler_;

    // Stored state, in the order of the canvas's field table.
    bool isDrawingEnabled_ = false;
    LiveAnnotationTool tool_ = LiveAnnotationTool::pen;
    bool paintsOverLayers_ = false;
    LiveContextMenuHost* contextMenuHost_ = nullptr;
    QPointer<QObject> contextMenuHostOwner_;
    bool contextMenuHostOwned_ = false;
    // The presenter of the context menu while it is open.
    std::unique_ptr<LiveContextMenuPresenter> contextMenuPresenter_;
    // (onTextEditingChange and onDocumentChange are public above.)
    // The document, its history and the selection. Undo and redo keep what of the selection
    // still exists; a run of nudges and wheel steps is one of its bursts.
    EditorDocumentSession session_;
    // Drafts, moves, the marquee and handle resizing, as the editor window runs them, by the
    // live canvas's rules and without style controls to follow them.
    // What a press starts, by the live canvas's rules (the host's selection modifier among them).
    CanvasInputRouter router_{session_, SurfaceRules::live()};
    EditorDraftGesture drafts_{session_, nullptr, router_.rules().drafts};
    EditorMoveGesture moves_{session_, nullptr, router_.rules().moves};
    EditorHandleGesture handles_{session_, nullptr, router_.rules().handles};
    // The document side of inline text and badge label editing, by the live canvas's rules.
    EditorTextEditSession textEdit_{session_, nullptr, router_.rules().textEdits};
    // Duplicate, delete, layer order, the element clipboard and picture inserts, by the live
    // canvas's rules.
    EditorElementCommands commands_{session_, router_.rules().commands};
    QSet<QUuid> erasePending_;
    std::optional<QRectF> eraseMarquee_;
    DragMode dragMode_;
    QPointF dragStartImage_;
    QPointF lastDragImage_;
    bool gestureChanged_ = false;
    RGBAColor currentColor_ = RGBAColor::Palette::red;
    QList<LaserStroke> laserStrokes_;
    ScheduledWork laserTimer_;
    double elementLifetime_ = 0;
    QHash<QUuid, Birthday> birthdays_;
    ScheduledWork expiryTimer_;
    std::optional<double> editingBadgeRadius_;
    std::map<LiveAnnotationTool, double> pendingSizes_;
    std::optional<SizeHint> sizeHint_;
    ScheduledWork sizeHintTimer_;
    QPointer<InlineEditorField> textField_;
    QPointF textAnchorImage_;
    double textFieldHugWidth_ = 0;
    double fontSize_ = defaultFontSize;

    // Rendering: the ink as last drawn, the element list it was drawn from (shared, so any
    // change to the document's list detaches and shows), how often it was drawn whole, and
    // what the laser last painted.
    QImage inkCache_;
    QList<AnnotationElement> inkCacheElements_;
    std::optional<InkCacheKey> inkCacheKey_;
    int inkCacheWholeRedraws_ = 0;
    QImage inkBelowTop_;
    QList<AnnotationElement> inkBelowTopElements_;
    std::optional<InkCacheKey> inkBelowTopKey_;
    QRect laserPainted_;
    QRect sizeHintPainted_;
    // Tests and benchmarks watch the repaint requests through this.
    std::function<void(const QRect&)> repaintObserver_;

    // Pointer input: click counts past two are counted here, and the double-click event Qt
    // sends after a press it follows is known.
    ClickCounter clickCounter_;
};
