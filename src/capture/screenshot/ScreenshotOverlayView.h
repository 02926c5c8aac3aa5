#pragma once
#include "annotation/RectHandle.h"
#include "capture/editor/AnnotationAction.h"
#include "capture/editor/EditorServices.h"
#include "capture/screen/RegionBadgeLayout.h"
#include "capture/screen/ScreenshotOverlayMode.h"
#include "capture/screen/WindowImageTrimmer.h"
#include "capture/screenshot/CaptureComposition.h"
#include "capture/screenshot/HintPanelPlacement.h"
#include "capture/screenshot/HintPanelState.h"
#include "capture/screenshot/PickableWindow.h"
#include "platform/AccessibilityTree.h"
#include "platform/ModifierFlags.h"
#include "platform/Scheduler.h"
#include "platform/WindowServer.h"
#include "shared/recording/RecordingFormat.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class AnnotationCanvasView;
class AnnotationEditorController;
class QKeyEvent;
class QMouseEvent;
class QNativeGestureEvent;
class QPainter;
class QWheelEvent;
class RecordingArmedModel;
class RegionInfoBadgeView;
class ScreenshotHintPanelView;
struct CaptureModeShortcut;
namespace LoupeColor {
enum class ColorFormat;
}
namespace ScreenshotTextRecognition {
struct RecognizedQRCode;
}

// The selection overlay of one display while a capture session runs: over a frozen
// image of the display the user picks a region, a window or an accessibility element,
// then either hands the capture on or annotates it in place.
//
// Coordinates: every point and rectangle the overlay keeps is in its view space, points
// with the origin at the bottom-left of its display and y upwards. toWidget/fromWidget
// convert to and from Qt's widget coordinates (y down). The frozen image has its origin
// at the top-left: view point (x, y) is pixel (x * scale, (height - y) * scale).
//
// The state is public: the overlay's parts (hover, element mode, drawing, gestures,
// completion) all work on it, and the session controller and tests read it. Main
// thread only.
class ScreenshotOverlayView : public QWidget {
    Q_OBJECT
public:
    using Mode = ScreenshotOverlayMode;
    enum class Phase { drawing, annotating };
    // Who takes a press at a point: the overlay's own gesture handling, the size badge,
    // or whatever child widget lies under it (the ordinary search).
    enum class HitTarget { overlay, badge, ordinary };

    struct MoveBase {
        QRectF rect;
        QPointF mouse;
        bool operator==(const MoveBase&) const = default;
    };
    struct RadiusDragBase {
        double radius = 0;
        QPointF grip;
        bool operator==(const RadiusDragBase&) const = default;
    };
    struct ReselectAnchor {
        QPointF point;
        bool constrained = false;
        bool fromCenter = false;
        bool operator==(const ReselectAnchor&) const = default;
    };
    struct ChainElement {
        AccessibleElementRef ref;
        QRectF rect;
        bool operator==(const ChainElement&) const = default;
    };

    // Distances of the region's handle hits and of redraws, in points.
    static constexpr double handleTolerance = 10;
    static constexpr double handleLeg = 20;
    static constexpr double handleInnerTolerance = 4;
    static constexpr double redrawMargin = 56;
    static constexpr double loupeRedrawSide = 350;
    static constexpr double keyboardCandidateJitter = 12;
    // Element detection and snapping.
    static constexpr int elementMaxDepth = 16;
    static constexpr double elementMinimumSide = 8;
    static constexpr double elementQueryDistance = 4;
    static constexpr double snapQueryDistance = 6;
    static constexpr double snapDistance = 8;
    static constexpr double coarseElementShare = 0.6;
    static constexpr int elementRedetectAttempts = 5;
    static constexpr double elementRedetectStepSeconds = 0.2;
    // Drawing.
    static constexpr double dimAlpha = 0.45;
    static constexpr double offeredAlpha = 0.18;
    static constexpr double slowDrawSeconds = 0.1;
    static constexpr double hitTestElementTolerance = 6;

    // The modifiers held now, asked of the system; tests put their own in.
    static inline std::function<Qt::KeyboardModifiers()> modifierQuery;
    static Qt::KeyboardModifiers heldModifiers();
    static bool commandHeld(Qt::KeyboardModifiers modifiers) {
        return modifiers.testFlag(Qt::ControlModifier);
    }

    // A null image: the display was not frozen in time (attachFrozen brings it later).
    ScreenshotOverlayView(QImage frozen, double scale, Mode mode, QWidget* parent = nullptr);
    ~ScreenshotOverlayView() override;

    // --- State (initial values as the session starts) ---
    QImage frozen;
    const double scale;
    Mode mode;
    std::function<void(const AnnotationResult&, std::optional<QRectF>)> onFinish =
        [](const AnnotationResult&, std::optional<QRectF>) {};
    std::function<void(const QString&)> onTextCaptured = [](const QString&) {};
    std::function<void(const QImage&, const QRectF&)> onRegionTranslate = [](const QImage&, const QRectF&) {};
    std::function<void()> onSwitchToAudio = [] {};
    std::function<void()> onSwitchToPresentation = [] {};
    std::function<void()> onBeganAnnotation = [] {};
    std::function<void(const QRectF&, std::optional<quint32>, RecordingFormat, bool)> onRecordStart =
        [](const QRectF&, std::optional<quint32>, RecordingFormat, bool) {};
    std::function<void(const QRectF&, std::optional<quint32>)> onScrollRegion = [](const QRectF&,
                                                                                   std::optional<quint32>) {};
    // Grabs one window's image; the reply may come later, always on the main thread, a
    // null image meaning none. Unset: no grabs on demand.
    std::function<void(quint32, std::function<void(QImage)>)> captureWindowImage;
    QHash<quint32, QImage> preCapturedWindowImages;
    QHash<quint32, TrimmedWindowImage> preCapturedTrims;
    int slowDrawLogsRemaining = 3;
    Phase phase = Phase::drawing;
    std::optional<QPointF> start;
    std::optional<QPointF> current;
    bool selectionConstrained = false;
    bool selectionFromCenter = false;
    std::optional<RectHandle> activeHandle;
    std::optional<QRectF> resizeBase;
    std::optional<MoveBase> moveBase;
    std::optional<QPointF> loupePoint;
    std::optional<QPointF> resizeGuidePoint;
    double loupeZoom = 8;
    double loupeZoomAccumulator = 0;
    std::optional<QRectF> hoveredWindowRect;
    std::optional<quint32> hoveredWindowID;
    std::optional<QList<PickableWindow>> cachedWindows;
    CaptureComposition composition;
    // The flattened composite the capture is cropped from. Filled by the composites.
    std::optional<CaptureComposition::Layer> compositeBase;
    bool commandHeldWhileAnnotating = false;
    bool elementModeActive = false;
    bool elementModeArmed = true;
    QList<ChainElement> elementChain;
    int elementIndex = 0;
    std::optional<QPointF> lastElementQueryPoint;
    bool elementNeedsPermission = false;
    QSet<qint32> wokenPIDs;
    bool elementDetectCoarse = false;
    QList<QRectF> snapCandidates;
    std::optional<QPointF> lastSnapQueryPoint;
    std::optional<quint32> recordWindowID;
    std::optional<QRectF> keyboardCandidate;
    std::optional<QPointF> keyboardCandidateAnchor;
    double regionCornerRadius = 8;
    bool adjustingRadius = false;
    std::optional<RadiusDragBase> radiusDragBase;
    std::optional<QRectF> committedSelection;
    std::optional<QRectF> pendingRegion;
    std::optional<RectHandle> hoveredRegionHandle;
    bool radiusGripHovered = false;
    std::optional<ReselectAnchor> reselectAnchor;
    std::optional<QRectF> reselectHoverRect;
    std::optional<quint32> reselectHoverWindowID;
    bool dragSnapSuppressed = false;
    std::optional<ScheduledWork> chromeHideWork;
    std::optional<QPointF> regionDragOrigin;
    std::unique_ptr<AnnotationEditorController> editor;
    // Child widgets, owned through Qt's parent chain; null while absent.
    AnnotationCanvasView* canvas = nullptr;
    // Draws the region's border and handles over the canvas.
    QWidget* chrome = nullptr;
    RegionInfoBadgeView* regionBadge = nullptr;
    RegionBadgeLayout::Corner badgeCorner = RegionBadgeLayout::Corner::topLeft;
    bool badgeDragging = false;
    QWidget* toolbarContainer = nullptr;
    QList<QMetaObject::Connection> toolbarConnections;
    // Text-selection overlay of OCR mode.
    QWidget* ocrOverlay = nullptr;
    std::optional<QString> ocrPlainText;
    QMetaObject::Connection ocrConnection;
    // QR-code badges over the region.
    QList<QWidget*> qrBadges;
    bool textCaptureInFlight = false;
    std::optional<QPointF> toolbarManualAnchor;
    std::optional<QPointF> toolbarDragAnchor;
    // A commit that waits for the frozen image; empty while none waits.
    std::function<void()> pendingCommit;
    std::optional<QRectF> pendingCaptureRect;
    // Created on the first refresh that shows something; it keeps the state shown and
    // the corner in use (hintState(), hintCorner()).
    ScreenshotHintPanelView* hintPanel = nullptr;
    bool hintRefreshScheduled = false;
    QMetaObject::Connection hintEditorConnection;
    bool pendingCameraMenu = false;

    // --- Construction, session input and lifecycle ---
    // Delivers the frozen image of a display frozen late; runs a waiting commit once.
    void attachFrozen(const QImage& image);
    bool hasFrozenBitmap() const { return !frozen.isNull(); }
    // Who takes a press at a view point.
    HitTarget hitTest(const QPointF& viewPoint) const;
    // Coalesces hint refreshes: any number of requests in one turn of the event loop
    // update the hint panel once.
    void scheduleHintRefresh();
    // Crosshair over the whole view while drawing; arrows over toolbar and badge.
    void refreshCursorRects();

    // --- Coordinates ---
    QPointF toWidget(const QPointF& viewPoint) const;
    QRectF toWidget(const QRectF& viewRect) const;
    QPointF fromWidget(const QPointF& widgetPoint) const;
    QRectF fromWidget(const QRectF& widgetRect) const;
    // The overlay window's frame in global screen coordinates (points, origin at the
    // bottom-left of the primary display); none before the view has a native window.
    std::optional<QRectF> windowFrame() const;
    std::optional<QPointF> viewPointFromGlobal(const QPointF& globalPoint) const;
    // A view rectangle in global screen coordinates, as the callbacks report it.
    QRectF globalRect(const QRectF& viewRect) const;
    // The pointer in view space, asked of the system; none without a window.
    std::optional<QPointF> pointerInView() const;
    // Redraws a view rectangle (grown by the margin the caller chose).
    void redrawViewRect(const QRectF& viewRect);
    void redrawGrown(const std::optional<QRectF>& viewRect);

    // --- Window list, window picking and hover ---
    static double cgMainDisplayHeight();
    void snapshotOnScreenWindows(const QList<WindowListEntry>& list);
    void tightenPickableWindows();
    // The pickable windows, read from the window server when not yet taken.
    QList<PickableWindow> windowList();
    std::optional<PickableWindow> frontWindowContaining(const QPointF& viewPoint);
    std::optional<WindowPick> pick(std::optional<quint32> windowNumber);
    void seedInitialHover();
    void performDrawingHover(const QPointF& viewPoint);
    void clearDrawingHover();
    void routeDrawingCursor(const QPointF& globalPoint, bool commandHeld);
    void mouseMoved(const QPointF& viewPoint, Qt::KeyboardModifiers modifiers);
    void mouseExited();
    void updateReselectHover(const QPointF& viewPoint);
    void updateReselectHover(const QPointF& viewPoint, bool commandHeld);
    void setReselectHover(std::optional<QRectF> rect, std::optional<quint32> id);

    // --- Element detection and snapping ---
    void enterElementMode();
    void exitElementMode();
    void updateElementDetection(const QPointF& viewPoint);
    void scheduleElementRedetect(int attempt);
    void stepElementLevel(int step);
    // The rectangle of the chosen element while element mode is on; none otherwise.
    std::optional<QRectF> chosenElementRect() const;
    // A view point in the accessibility interface's global space (top-left origin).
    std::optional<QPointF> axGlobalPoint(const QPointF& viewPoint) const;
    // A frame of that space in view space, cut to the bounds; null without a window.
    QRectF localRect(const QRectF& axGlobalRect) const;
    bool elementSnapEnabled() const;
    void refreshSnapCandidates(const QPointF& viewPoint);
    QPointF snappedDragPoint(const QPointF& viewPoint) const;
    // Element detection may run: the build offers it and the accessibility bus answers.
    static bool elementDetectionAvailable();
    // Asks a program once per overlay to build its whole accessibility tree; with
    // `redetect` the coarse answer is asked again while the tree fills in.
    void wakeProcess(qint32 pid, bool redetect);

    // --- Drawing ---
    // Paints the overlay's own layer into a painter in widget coordinates.
    void draw(QPainter& painter, const QRectF& dirtyWidgetRect);
    void punchThrough(QPainter& painter, const QRectF& rect, double cornerRadius);
    // The selection border (accent, 1.5 wide) of a view rectangle.
    void strokeBorder(QPainter& painter, const QRectF& rect, double cornerRadius);
    void drawDimensions(QPainter& painter, const QRectF& rect);
    // Where the size label of a rectangle goes, for a label of that size.
    QRectF dimensionLabelRect(const QRectF& rect, const QSizeF& labelSize) const;
    void drawDragGuides(QPainter& painter, bool vertical, bool horizontal, const QPointF& at);
    void drawRadiusGrip(QPainter& painter, const QRectF& rect, bool highlighted);
    // The centre of a region's corner-radius grip, near its upper-left corner on screen.
    QPointF radiusGripCenter(const QRectF& rect) const;
    void drawCenteredNotice(QPainter& painter, const QString& text);
    void drawElementsDuringRegionDrag(QPainter& painter, const QRectF& region);
    void applyCanvasCornerRadius();
    // Logs a slow redraw, at most slowDrawLogsRemaining times.
    void noteDrawDuration(double elapsedSeconds, const QRectF& dirtyViewRect);
    // The frozen image dimmed, made once per frozen image.
    const QImage& dimmedFrozen();

    // --- Selection gestures ---
    // Events carry widget coordinates of this view.
    void mousePress(QMouseEvent* event);
    void mouseMove(QMouseEvent* event);
    void mouseRelease(QMouseEvent* event);
    void rightMouseDown(QMouseEvent* event);
    // False when no rule took the event.
    bool scrollWheel(QWheelEvent* event);
    bool magnify(QNativeGestureEvent* event);
    void beginSelectionDrag(const QPointF& viewPoint, Qt::KeyboardModifiers modifiers);
    std::optional<QRectF> liveSelection() const;
    QRectF snapToPixels(const QRectF& rect) const;
    QRectF clampToBounds(const QRectF& rect) const;
    bool radiusGripHit(const QRectF& rect, const QPointF& viewPoint) const;
    void commitRegionResize(const QRectF& rect);
    void zoomRegion(double delta);
    bool scrollAdjustsRegion() const;
    // The region's chrome shown again when a gesture ends.
    void showRegionChrome();
    // The resize cursor of a region handle on a widget (mirrored: this view is y-up).
    void setRegionHandleCursor(QWidget* owner, RectHandle handle);
    // Handle and grip hover, and the cursor, at a point where a region gesture ended.
    void refreshRegionCursor(const QPointF& viewPoint);
    void redrawLoupe(const std::optional<QPointF>& at);
    void redrawGuides(const std::optional<QPointF>& at);
    void redrawRegionDrag(const std::optional<QRectF>& previousRegion,
                          const std::optional<QPointF>& previousLoupe);

    // --- Completion and hand-off ---
    void commitSelection(const QRectF& rect);
    void completeSelection(const QRectF& rect, std::optional<quint32> windowID);
    void resolveCaptureImage(const QRectF& rect, std::optional<quint32> windowID,
                             std::function<void(const QImage&, const CaptureComposition::Layer&)> deliver);
    std::pair<QImage, QRectF> trimmedWindowDelivery(const QRectF& pickedRect, quint32 windowID,
                                                    const QImage& image);
    // The frozen pixels under a view rectangle; null when none.
    QImage croppedImage(const QRectF& rect) const;
    void beginAnnotation(const QRectF& rect, const QImage& image);
    void finish(AnnotationAction action);
    void finishTranslateRegion(const QRectF& rect, const QImage& image);
    void saveLastRegion(const QRectF& rect);
    std::optional<QRectF> lastRegionLocal() const;
    void tearDownSessionUI();
    void abandonCommittedRegion();
    // Makes the editor's services; unset, the system's. Tests put fakes in.
    std::function<EditorServices()> editorServices;
    // Nothing can stand for the pending selection: presses are taken again.
    void dropPendingCapture();
    // A composite's pixels under a view rectangle, transparent outside its windows.
    QImage compositeCrop(const CaptureComposition::Layer& layer, const QRectF& rect) const;
    // Whether a point in the window's coordinates lies on the overlay's own chrome.
    bool chromeClaims(const QPointF& windowPoint) const;
    // The committed region's border, handles, composite outlines and radius grip.
    void drawRegionChrome(QPainter& painter);
    // Takes a window out of the composite (a press on its remove badge).
    void removeWindowFromComposite(quint32 windowID);
    // The outlines and remove badges of the composite's windows, while Ctrl is held.
    void drawCompositionOutlines(QPainter& painter);
    // Filled by the recording arming: the pointer lies on the armed camera bubble grown by 12 points.
    bool pointerOverArmedCameraPreview() const;
    // Lays the text-selection view over the canvas and analyses the region.
    void enterOCRMode();
    void exitOCRMode();
    // Analyses the region's new image again.
    void restartOCRAnalysis();

    // --- Region chrome and badge ---
    void layoutRegionBadge(bool animated);
    void wireBadgeDragging(RegionInfoBadgeView* badge);
    void hideRegionChrome();
    // Shows a layer over the region again, or makes it draw nothing while a drag of the
    // region runs (it stays in place: it may carry that drag).
    void setLayerShown(QWidget* layer, bool shown);
    // Whether a layer shows.
    static bool layerShown(const QWidget* layer);

    // --- Multi-window composites ---
    void applyRegionChange(const QRectF& from, const QRectF& to, const QImage& newBase);
    // Adds the window under the Ctrl-held pointer to the capture.
    void appendHoveredWindow();
    // A window's layer: its image grabbed at session start (trimmed), else grabbed now,
    // else the display's pixels under it; none when all fail. `done` may run later.
    void grabLayer(const WindowPick& pick,
                   std::function<void(std::optional<CaptureComposition::Layer>)> done);
    // The frozen display's pixels under a view rectangle (never the composite's); null when none.
    QImage frozenCrop(const QRectF& rect) const;
    // Renders a composition over a region and moves the editor onto it.
    void applyComposition(const CaptureComposition& composition, const QRectF& region);
    // The window whose remove badge lies under a point: only while Ctrl is held in
    // annotate mode.
    std::optional<quint32> removeBadgeHit(const QPointF& viewPoint) const;

    // --- Loupe ---
    // The loupe for a view point, kept clear of `avoiding`; `showColor` adds the colour tag.
    void drawLoupe(QPainter& painter, const QPointF& at, std::optional<QRectF> avoiding, bool showColor);
    // Changes the zoom by a (possibly fractional) number of levels while the loupe shows;
    // a changed zoom is stored and the view redrawn.
    void adjustLoupeZoom(double levels);
    // Copies the colour under the loupe as text and ends the session; nothing happens
    // while the loupe shows no known colour.
    void copyColorUnderCursor(LoupeColor::ColorFormat format);

    // --- Toolbar placement ---
    // Where the floating bar sits, kept as three distances and the one of the last two
    // in force: its centre x from the view's left edge, and, measured down from the
    // view's top, its top edge (below) or its bottom edge (above). The bar's geometry is
    // set from them in applyToolbarGeometry() alone. None until a bar is installed.
    struct ToolbarConstraints {
        double centerX = 0;
        double below = 0;
        double above = 0;
        bool aboveActive = false;
        bool operator==(const ToolbarConstraints&) const = default;
    };
    std::optional<ToolbarConstraints> toolbarConstraints;
    // The bar stays this far inside the view, 10 points off the region, or 16 points
    // above the region's bottom edge when it goes inside.
    static constexpr double toolbarViewInset = 8;
    static constexpr double toolbarRegionGap = 10;
    static constexpr double toolbarInsideLift = 16;
    static constexpr double annotationToolbarMinWidth = 360;
    static constexpr double armedBarMinWidth = 240;
    // Builds the annotation toolbar over the editor and installs it.
    void addToolbar(const QRectF& near);
    // Puts a bar's content into the floating container, adds it and places it.
    void installFloatingBar(QWidget* host, double minWidth);
    // Places the bar for the committed region, or at the user's anchor.
    void layoutToolbar();
    // The bar's geometry from the placement distances, kept inside the view.
    void applyToolbarGeometry();
    // Tells the editor on the next turn whether the bar sits above the region.
    void setToolbarPlacedAbove(bool above);
    // The frame (view space) the bar would take with its top centre at an anchor.
    std::optional<QRectF> manualToolbarFrame(const QPointF& anchor) const;
    // A drag of the bar: the total translation (x right, y down) since it began.
    void dragToolbar(const QSizeF& translation, bool isFirst);
    void endToolbarDrag();
    // The size the bar asks for; empty without a bar.
    QSizeF toolbarFittingSize() const;

    // --- Recording arming ---
    // The armed bar's choices, made on first use and kept for the overlay's life; owned
    // through Qt's parent chain.
    RecordingArmedModel* recordFormatModel = nullptr;
    RecordingArmedModel& armedModel();
    // Arms a region (no window) or a window.
    void beginRecordArming(const QRectF& rect, std::optional<quint32> windowID);
    // Hands the armed region on through onRecordStart (record mode, a region, a window).
    void startRecordingFromArmed();
    // Shows, moves or ends the camera bubble over the armed region.
    void updateCameraPreview(bool enabled);
    // Shows, moves or ends the cursor effects over the armed region.
    void refreshEffectsPreview();
    // The armed bar's camera menu: opens once the bubble is shown, switching the camera on first.
    void presentCameraMenu();
    // Turns the armed region back into a screenshot region in the editor, rounded again.
    void switchToScreenshotMode();

    // --- Text capture ---
    // Reads the text and QR codes of the chosen image, copies them and reports them
    // through onTextCaptured; runs once per overlay.
    void captureTextAndFinish(const QImage& image);
    bool textCaptureStarted = false;
    // The running analysis of OCR mode; deleting it drops its result. Null while none runs.
    QObject* ocrTask = nullptr;
    // Starts the analysis of the editor's current image for OCR mode.
    void runOCRAnalysis();
    // One badge per code, placed on the code's top-right corner inside the region.
    void installQRBadges(const QList<ScreenshotTextRecognition::RecognizedQRCode>& codes);
    void clearQRBadges();

    // --- Hint panel ---
    // What the panel should show now; none hides it.
    std::optional<HintPanelState> desiredHintState() const;
    // What the panel must keep clear of, in view space.
    QList<QRectF> hintObstacles() const;
    // Brings the panel in line with desiredHintState(): creates it, lays it out for a
    // changed state, picks a free corner and fades.
    void updateHintPanel();
    // Only hiding acts (fade out, corner forgotten); showing is updateHintPanel's.
    void setHintPanelVisible(bool visible);
    // The state last shown (kept while hidden) and the corner in use (none while hidden).
    std::optional<HintPanelState> hintState() const;
    std::optional<HintPanelCorner> hintCorner() const;

    // --- Keyboard and mode switching ---
    // A key press that reached the overlay; true when the overlay took it. Keys it does
    // not take go on to the parent.
    bool keyDown(const QKeyEvent& event);
    // Ctrl+/ (hints), Ctrl+R (recording and back) and Ctrl+L (scroll capture), asked
    // before the canvas's own shortcuts; true when taken.
    bool performKeyEquivalent(const QKeyEvent& event);
    // A modifier key went down or up: element mode and the Ctrl state while annotating.
    void flagsChanged(ModifierFlags flags);
    // The modifiers of a key event, Caps Lock included (read from the window system's state).
    static ModifierFlags modifierFlagsOf(const QKeyEvent& event);
    void apply(const CaptureModeShortcut& shortcut);
    // Proposes a region from the keyboard (drawing, no drag); none beeps.
    void summonCandidate(const std::optional<QRectF>& rect);
    void switchToScrollCaptureMode();
    // The arrow keys: a drag point, a handle, the region or the loupe zoom; false when
    // none of these applies.
    bool handleArrowKey(quint32 keyCode, bool shift);
    void nudgeDrawingDrag(double dx, double dy);
    void nudgeHandleDrag(double dx, double dy);
    // Moves the pointer onto a view point; nothing without a window.
    void warpCursor(const QPointF& viewPoint);
    void setCommandHeldWhileAnnotating(bool held);

signals:
    // A coalesced hint refresh ran.
    void hintRefreshed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The redetection schedule's pending step, cancelled with the view.
    ScheduledWork redetectWork_;
    // The child that got a press the overlay claimed; its drags and release follow.
    QObject* claimedPressSource_ = nullptr;
    QImage dimmedFrozen_;
    qint64 dimmedFrozenKey_ = 0;
    // The area being painted (widget coordinates): drawing steps wholly outside it are
    // skipped, as their pixels would be clipped away anyway.
    QRectF paintClip_;
    // The last size label's text and its measured size.
    std::pair<QString, QSizeF> dimensionTextMeasured_;
    bool needsPaint(const QRectF& widgetRect) const { return paintClip_.intersects(widgetRect); }
    // A key equivalent taken when Qt asked (ShortcutOverride): its press is not run again.
    struct KeyVerdict {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        quint64 timestamp = 0;
    };
    std::optional<KeyVerdict> takenKeyEquivalent_;
    // Where the pointer was last warped to (global, Qt's coordinates) until the next move.
    std::optional<QPoint> pendingWarp_;
    // Takes a key equivalent announced by a ShortcutOverride event.
    bool takeShortcutOverride(QKeyEvent& event);
    // Whether a press is the one of a key equivalent already taken (and forgets it).
    bool wasTakenAsKeyEquivalent(const QKeyEvent& event);
};
