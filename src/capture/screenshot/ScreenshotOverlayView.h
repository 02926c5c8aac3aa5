#pragma once
#include "capture/screenshot/OverlayHandOff.h"
#include "capture/screenshot/SelectionSession.h"
#include "screen/CaptureContext.h"
#include "screen/ScreenshotOverlayMode.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class OverlayCompletion;
class OverlayCompositeLayers;
class OverlayComposites;
class OverlayDrawing;
class OverlayElementMode;
class OverlayGestures;
class OverlayHintPanel;
class OverlayKeyboard;
class OverlayLoupe;
class OverlayRecordArming;
class OverlayRegionChrome;
class OverlayTextCapture;
class OverlayToolbarPlacement;
class OverlayWindowList;
class OverlayWindowPicking;

// The selection overlay of one display while a capture session runs: over a frozen
// image of the display the user picks a region, a window or an accessibility element,
// then either hands the capture on or annotates it in place.
//
// Coordinates: every point and rectangle the overlay keeps is in its view space, points
// with the origin at the bottom-left of its display and y upwards. toWidget/fromWidget
// convert to and from Qt's widget coordinates (y down). The frozen image has its origin
// at the top-left: view point (x, y) is pixel (x * scale, (height - y) * scale).
//
// The view routes Qt's events to its parts, each of which owns its state (window picking,
// element mode, the selection gestures, loupe, toolbar placement, composites, recording
// arming, text capture, hint panel, keyboard, region chrome, drawing and completion); the
// selection they work on is one SelectionSession, changed through its operations. The parts use the
// platform's services and the scheduler of the capture context the session hands the view. Main thread only.
class ScreenshotOverlayView : public QWidget {
    Q_OBJECT
public:
    using Mode = ScreenshotOverlayMode;
    using Phase = SelectionSession::Phase;
    // Who takes a press at a point: the overlay's own gesture handling, the size badge,
    // or whatever child widget lies under it (the ordinary search).
    enum class HitTarget { overlay, badge, ordinary };

    // The modifiers held now, asked of the system unless a test put its own query in.
    static Qt::KeyboardModifiers heldModifiers();
    static void setModifierQueryForTesting(std::function<Qt::KeyboardModifiers()> query);
    static bool commandHeld(Qt::KeyboardModifiers modifiers) {
        return modifiers.testFlag(Qt::ControlModifier);
    }

    // A null image: the display was not frozen in time (attachFrozen brings it later). The
    // context's references outlive the view.
    ScreenshotOverlayView(const CaptureContext& context, QImage frozen, double scale, Mode mode,
                          QWidget* parent = nullptr);
    ~ScreenshotOverlayView() override;

    const CaptureContext& context() const { return context_; }
    const QImage& frozen() const { return frozen_; }
    double scale() const { return scale_; }
    Mode mode() const { return mode_; }
    // Switches the capture mode (the mode letters, Ctrl+R).
    void setMode(Mode mode) { mode_ = mode; }
    const OverlayHandOff& handOff() const { return handOff_; }
    void setHandOff(OverlayHandOff handOff) { handOff_ = std::move(handOff); }
    // Test seam: the hand-off changed in place.
    OverlayHandOff& handOffForTesting() { return handOff_; }
    // Test seam: the display's image replaced (a null one: not frozen).
    void setFrozenForTesting(QImage frozen) { frozen_ = std::move(frozen); }
    const SelectionSession& selection() const { return selection_; }
    // Test seam: a selection put in place as the gestures would leave it.
    SelectionSession& selectionForTesting() { return selection_; }

    // The parts.
    OverlayWindowList& windowList() const { return *windowList_; }
    OverlayCompositeLayers& compositeLayers() const { return *layers_; }
    OverlayWindowPicking& windows() const { return *windows_; }
    OverlayElementMode& elements() const { return *elements_; }
    OverlayGestures& gestures() const { return *gestures_; }
    OverlayLoupe& loupe() const { return *loupe_; }
    OverlayToolbarPlacement& toolbar() const { return *toolbar_; }
    OverlayComposites& composites() const { return *composites_; }
    OverlayRecordArming& arming() const { return *arming_; }
    OverlayTextCapture& textCapture() const { return *textCapture_; }
    OverlayHintPanel& hints() const { return *hints_; }
    OverlayKeyboard& keyboard() const { return *keyboard_; }
    OverlayRegionChrome& regionChrome() const { return *regionChrome_; }
    OverlayDrawing& drawing() const { return *drawing_; }
    OverlayCompletion& completion() const { return *completion_; }

    // Delivers the frozen image of a display frozen late; runs a waiting commit once.
    void attachFrozen(const QImage& image);
    bool hasFrozenBitmap() const { return !frozen_.isNull(); }
    // Who takes a press at a view point.
    HitTarget hitTest(const QPointF& viewPoint) const;
    // Coalesces hint refreshes: any number of requests in one turn of the event loop
    // update the hint panel once.
    void scheduleHintRefresh();
    bool hintRefreshScheduled() const { return hintRefreshScheduled_; }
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

signals:
    // A coalesced hint refresh ran.
    void hintRefreshed();
    // The overlay began annotating its region in place (or arming it for a recording): the
    // session's other overlays may go.
    void annotationBegan();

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
    friend class OverlayPart;

    static std::function<Qt::KeyboardModifiers()>& modifierQuery();
    // Makes the parts bottom-up, each given the parts below it (ScreenshotOverlayWiring.cpp).
    void makeParts();

    const CaptureContext context_;
    QImage frozen_;
    const double scale_;
    Mode mode_;
    OverlayHandOff handOff_;
    SelectionSession selection_;
    bool hintRefreshScheduled_ = false;
    // The child that got a press the overlay claimed; its drags and release follow.
    QObject* claimedPressSource_ = nullptr;
    // The parts, each made after the parts it is given (and gone before them): the window
    // list, the layers, element mode and the completion at the bottom, then text capture,
    // the chrome and the drawing, the window picking, composites and recording arming over
    // them, and the input on top. A part above follows the notices of the parts below it.
    std::unique_ptr<OverlayWindowList> windowList_;
    std::unique_ptr<OverlayCompositeLayers> layers_;
    std::unique_ptr<OverlayLoupe> loupe_;
    std::unique_ptr<OverlayElementMode> elements_;
    std::unique_ptr<OverlayCompletion> completion_;
    std::unique_ptr<OverlayTextCapture> textCapture_;
    std::unique_ptr<OverlayToolbarPlacement> toolbar_;
    std::unique_ptr<OverlayHintPanel> hints_;
    std::unique_ptr<OverlayDrawing> drawing_;
    std::unique_ptr<OverlayRegionChrome> regionChrome_;
    std::unique_ptr<OverlayWindowPicking> windows_;
    std::unique_ptr<OverlayComposites> composites_;
    std::unique_ptr<OverlayRecordArming> arming_;
    std::unique_ptr<OverlayGestures> gestures_;
    std::unique_ptr<OverlayKeyboard> keyboard_;
};
