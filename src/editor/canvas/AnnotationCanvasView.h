#pragma once
#include "annotation/AnnotationElement.h"
#include "annotation/AnnotationStyle.h"
#include "annotation/Handle.h"
#include "annotation/RGBAColor.h"
#include "editor/canvas/CanvasDropPaste.h"
#include "editor/canvas/CanvasMapping.h"
#include "platform/ModifierFlags.h"
#include "platform/Scheduler.h"
#include "shared/ui/ClickCounter.h"

#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class AnnotationEditorController;
struct HandleTarget;
struct CanvasCursor;
struct PressAnswer;
struct WheelAnswer;
class InlineEditorField;
class PinchGestureRouter;
class PlatformServices;
class QKeyEvent;
class QNativeGestureEvent;
class TextEditorInteraction;
class QPainter;

// The editor canvas: shows one document with its annotations and editing chrome, and
// turns pointer, key, wheel and pinch input into calls on the controller it is bound to
// for life. It keeps only the state of the interaction in progress (inline field, drag,
// hover, view zoom); everything else is read from the controller on each use. Points of
// the widget are y down like the image, so the mapping has no flip. The platform's
// services give its timers, the general clipboard and the window list.
class AnnotationCanvasView final : public QWidget {
    Q_OBJECT

public:
    // Where a host draws its own crop chrome, in widget coordinates.
    struct CropChromeGeometry {
        QRectF imageRect;
        QRectF cropRect;
    };

    // Body hits take the input router's slack in image pixels; handle and rotate-zone reach
    // is in widget points, so that it stays the same at every zoom.
    static constexpr double selectedBoxMargin = 12;
    static constexpr double handleReach = 7;
    static constexpr double lensZoomReach = 9;
    static constexpr double lensPanReach = 11;
    static constexpr double rotateZoneInner = 8;
    static constexpr double rotateZoneOuter = 18;
    static constexpr double opacityReadoutSeconds = 0.2;
    static constexpr double slowDrawSeconds = 0.04;
    static constexpr int slowDrawReportLimit = 10;
    static constexpr double checkerTileSide = 22;
    static constexpr double minimumZoom = 1;
    static constexpr double maximumZoom = 6;

    // The services and the router outlive the canvas. Without a router pinches do nothing.
    AnnotationCanvasView(AnnotationEditorController& controller, PlatformServices& platform,
                         PinchGestureRouter* pinches, QWidget* parent = nullptr);
    ~AnnotationCanvasView() override;

    AnnotationEditorController& controller() const { return controller_; }
    // What a press of the primary button at a widget point would start now, as the input
    // router answers it, before this canvas's own tools take their turn.
    PressAnswer pressAnswer(const QPointF& viewPoint, int clickCount, bool additive) const;
    // The pointer over a view point while no button is held with these modifiers: the input
    // router's for a handle, an element or the marquee, else the active tool's (the host's
    // crop grips and the rotate zones aside).
    CanvasCursor cursorAt(const QPointF& viewPoint, ModifierFlags modifiers) const;
    // What a wheel step at a widget point would change now, as the input router answers it
    // (an open field takes the step before the router is asked).
    WheelAnswer wheelAnswer(const QPointF& viewPoint, bool command) const;
    // True exactly while an inline text field is open.
    bool isEditingText() const { return !textField_.isNull(); }

    // Host settings and callbacks. The region overlay sets the four callbacks; the sticker
    // editor sets crop-region mode while it crops and then draws the crop chrome itself.
    bool isCropRegionMode() const { return cropRegionMode_; }
    void setCropRegionMode(bool on);
    // Escape with no field open and nothing selected, and a right click.
    std::function<void()> onEscape;
    std::function<void()> onConfirm;
    std::function<void(double)> onRegionZoom;
    // True when a point, in the window's coordinates, lies on the host's own chrome.
    std::function<bool(const QPointF&)> hostChromeClaimsPoint;

    // Mapping between widget points and base-image pixels, read afresh on every call.
    CanvasMapping mapping() const;
    QRectF contentRect() const { return mapping().contentRect(); }
    double imageScale() const { return mapping().imageScale(); }
    QRectF viewRect(const QRectF& imageRect) const { return mapping().viewRect(imageRect); }
    QRectF imageRect(const QRectF& viewRect) const { return mapping().imageRect(viewRect); }
    QPointF viewPoint(const QPointF& imagePoint) const { return mapping().viewPoint(imagePoint); }
    QPointF imagePoint(const QPointF& viewPoint) const { return mapping().imagePoint(viewPoint); }
    double zoomScale() const { return zoomScale_; }

    // Crop operations for a host that draws its own crop chrome (crop-region mode only).
    std::optional<CropChromeGeometry> cropChromeGeometry() const;
    // Writes the document's crop rectangle in place: no undo step.
    void setCropRectFromViewRect(const QRectF& viewRect);
    double imagePixelLength(double viewLength) const { return viewLength / imageScale(); }

    // The unrotated box, in image pixels, that an element's frame outlines and whose
    // corners carry its rotate zones.
    static QRectF frameBox(const AnnotationElement& element);
    // Writes one diagnostics line for a slow redraw of a document holding translated
    // text; returns whether it wrote one (at most slowDrawReportLimit per process).
    static bool reportTranslatedDrawIfSlow(double elapsedSeconds, const QList<AnnotationElement>& elements);

    // Runs after every controller change; hosts call it from the controller's onChange.
    void controllerDidChange();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The wheel adjusts or zooms; it never scrolls.
    void wheelEvent(QWheelEvent* event) override;

    // Pointer gestures: press, drag and release of the primary button; the right button
    // hands a cancel to the host.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend struct CanvasTestAccess;

    enum class InlineKind { text, watermark, stepBadge };
    struct Readout {
        QString text;
        QPointF at;
    };

    // Lifecycle: pinch routing while the canvas is in a shown window.
    void registerForPinch();
    void unregisterFromPinch();
    bool routeMagnify(QNativeGestureEvent& event);

    // Inline text field.
    void beginInlineField(const QPointF& imageAnchor, const QString& initialText, double fontSize,
                          const RGBAColor& color, const std::optional<AnnotationStyle>& style);
    void beginWatermarkField(const QString& text, double fontSize, const RGBAColor& color);
    void commitTextEditing();
    // Closes the field without committing.
    void removeField();
    void layoutCenteredField(std::optional<QSizeF> size = std::nullopt);
    void refreshInlineEffects();
    void applyInlineFieldLineMetrics();
    void resizeFieldToFit();
    void applyInlineTextTilt();

    // Inline text field: what the field's own events and other handlers ask of it.
    // Escape in the field: closes it and abandons the controller's edit session.
    void cancelTextEditing();
    void inlineTextDidChange();
    void inlineCompositionDidChange();
    // The field's font at a size in image pixels (shown at least 8 points).
    void setInlineFieldFontSize(double imagePixels);
    // Keeps an open field in step with the controller: turns a watermark field with the
    // watermark's angle, refreshes outline and shadow and follows the style's opacity.
    void keepInlineFieldInStep();

    // Pointer gestures.
    void applyLensDial(const QPointF& imagePoint);
    // The widget region the gesture in progress may paint, if it is known.
    std::optional<QRectF> interactionDirtyRect() const;
    // The press of the primary button, with the click count of its run.
    void primaryPress(const QPointF& viewPoint, ModifierFlags flags, int clickCount);
    // Double-click edits; true when one took the press.
    bool doubleClickActs(const QPointF& viewPoint, const QPointF& imagePoint, const PressAnswer& answer);
    // Alt-click point edits; true when one took the press.
    bool optionClickActs(const QPointF& viewPoint, const QPointF& imagePoint);
    // A handle of the router's answer, or a turn of the selection; true when one took the press.
    bool beginDragGesture(const QPointF& viewPoint, const QPointF& imagePoint, const PressAnswer& answer);
    void primaryRelease(const QPointF& viewPoint);
    // Opens the inline field over a text element or a step badge's label; false when the
    // controller declines the edit.
    bool openTextElementField(const AnnotationElement& element);
    bool openBadgeField(const QUuid& id);
    void rotationStep(const QPointF& imagePoint, bool snap);
    void handleStep(const QPointF& imagePoint, bool constrained, bool fromCenter);
    void refreshBrushRing();
    // Everything the element may paint, in widget points: its extent, turned and not,
    // with a margin for its stroke, effects and chrome.
    QRectF paintExtent(const AnnotationElement& element) const;

    // Wheel and pinch adjustments.
    // A wheel step or pinch of `by` at a widget point; false when nothing took it.
    bool wheelStep(const QPointF& viewPoint, double by, bool command);
    bool adjustSize(double by);
    bool windowStackIsOnTop(const QPoint& globalPoint) const;

    // Command shortcuts; true when the event was taken.
    bool performShortcut(QKeyEvent& event);

    // Keyboard. Plain keys go by key, then by character; a Ctrl key is offered to
    // performShortcut when Qt asks before the window's shortcuts, and the press that
    // follows is not run again. A plain key the canvas would act on is claimed then too,
    // and acted on at its press.
    struct ShortcutVerdict {
        int key;
        Qt::KeyboardModifiers modifiers;
        quint64 timestamp;
        bool taken;
    };
    bool takeShortcutOverride(QKeyEvent& event);
    void keyDown(QKeyEvent& event);
    // The keys other than Ctrl shortcuts: acts on the key when `perform`, else only tells
    // whether it would; true when the canvas takes it.
    bool plainKey(QKeyEvent& event, bool perform);
    void keyUp(QKeyEvent& event);
    CanvasDropPaste::PasteView pasteView() const;
    std::optional<ShortcutVerdict> shortcutVerdict_;
    // The brush ring's second setting after a size change.
    ScheduledWork brushCursorRefresh_;

    std::optional<AnnotationStyle> liveInlineStyle() const;
    std::optional<AnnotationElement> selectedElement() const;
    std::optional<AnnotationElement> documentElement(const QUuid& id) const;
    // The open field's text, or its placeholder when empty, or the fallback.
    QString inlineFieldText(const QString& fallback) const;
    QColor accent(double alpha = 1) const;

    // Drawing pass.
    void drawChecker(QPainter& painter, const QRectF& content, const QRectF& dirty) const;
    // Only elements that may paint inside `dirty` are drawn.
    void drawDocument(QPainter& painter, const QRectF& content, double scale, const QRectF& dirty);
    void drawCropAffordance(QPainter& painter) const;
    void drawHover(QPainter& painter) const;
    void drawDraftEffectBorder(QPainter& painter) const;
    void drawMarquee(QPainter& painter) const;
    void drawOpacityReadout(QPainter& painter) const;
    void showOpacityReadout(double value, const QPointF& at);
    static QFont readoutFont();

    // Selection chrome.
    void drawSelection(QPainter& painter) const;
    void drawLiveTextFrame(QPainter& painter) const;
    void strokeElementFrame(QPainter& painter, const AnnotationElement& element, const QColor& color,
                            bool dashed) const;
    void strokeWatermarkTile(QPainter& painter, const AnnotationElement& element, const QColor& color,
                             bool dashed) const;
    void drawElementHandles(QPainter& painter, const AnnotationElement& element, double alpha) const;
    void drawLensDial(QPainter& painter, const AnnotationElement& element,
                      const QList<HandlePlacement>& handles, double alpha) const;
    void drawHandleDot(QPainter& painter, const Handle& handle, const QPointF& at, double alpha) const;
    void strokePolygon(QPainter& painter, const QList<QPointF>& imageCorners, const QColor& color,
                       bool dashed) const;
    QList<HandlePlacement> worldHandles(const AnnotationElement& element) const;

    // Hover and hit zones.
    void updateSelectedRectHover(const QPointF& imagePoint);
    // The selected element's handles as the router's hit test takes them: those shown now,
    // each with its reach in widget points.
    QList<HandleTarget> handleTargets() const;
    std::optional<Handle> handleHit(const QPointF& viewPoint) const;
    std::optional<RectHandle> rotateZoneHit(const QPointF& viewPoint) const;
    // Counter-clockwise on screen from the positive x axis, in radians.
    double rotateZoneOutwardAngle(RectHandle corner, const AnnotationElement& element) const;
    std::optional<Handle> nearestMidPointHandle(const QPointF& imagePoint) const;
    bool hostCropGripAt(const QPointF& viewPoint) const;
    void modifiersChanged(ModifierFlags flags);
    // The pointer in widget points while it is over the canvas and not over the host's chrome.
    std::optional<QPointF> pointerOnCanvas() const;
    void refreshHoverCursorForModifierChange();
    void performActiveDrag(ModifierFlags flags);
    void updateCursor(bool overElement, const std::optional<Handle>& handle);
    void setRotationCursor(double outwardViewDegrees);

    AnnotationEditorController& controller_;
    PlatformServices& platform_;
    PinchGestureRouter* pinches_;
    QPointer<InlineEditorField> textField_;
    // A drag that entered while an inline field was open is refused to its end, also
    // when the field closes meanwhile.
    bool dragEnteredWithField_ = false;
    // The open field's text while it paints outline and shadow (not for step badges).
    QPointer<TextEditorInteraction> inlineEffects_;
    std::optional<AnnotationStyle> inlineStyle_;
    std::optional<QPointF> textAnchor_;
    InlineKind inlineKind_ = InlineKind::text;
    double inlineRotationDegrees_ = 0;
    double inlineBadgeRadius_ = 0;
    bool awaitingTextDraftEdit_ = false;
    bool draggingHandle_ = false;
    bool spacePanDragging_ = false;
    bool selectedRectHovered_ = false;
    bool draggingLensPan_ = false;
    bool draggingLensDial_ = false;
    double dialStartZoom_ = 4;
    double dialStartImageX_ = 0;
    std::optional<QUuid> pathEditID_;
    bool draggingRotation_ = false;
    QPointF rotationDragCenter_;
    double rotationDragStartAngle_ = 0;
    double rotationDragStartRotation_ = 0;
    RectHandle rotationDragCorner_ = RectHandle::topRight;
    std::optional<QUuid> pendingClickEditID_;
    QPointF mouseDownViewPoint_;
    // On the platform scheduler's clock; long ago until a field has closed.
    double lastTextEntryEndedAt_ = -1e9;
    std::optional<QUuid> hoveredID_;
    std::optional<Handle> hoveredHandle_;
    double zoomScale_ = 1;
    std::optional<Readout> opacityReadout_;
    ScheduledWork opacityReadoutClear_;
    bool cropRegionMode_ = false;
    std::optional<QPointF> lastDragImagePoint_;
    bool suppressBlanketInvalidation_ = false;
    bool pinchRegistered_ = false;

    // Pointer gestures: the click run (it also knows the double-click event that repeats a
    // press), and whether the primary button is down.
    ClickCounter clickCounter_;
    bool primaryButtonHeld_ = false;

    // Slow-redraw reports written in this process.
    static int slowTranslatedDrawsLogged_;
};
