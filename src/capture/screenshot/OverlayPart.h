#pragma once
#include "capture/screenshot/OverlayMetrics.h"
#include "capture/screenshot/SelectionSession.h"
#include "editor/session/AnnotationAction.h"
#include "screen/ScreenshotOverlayMode.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>

class ArmedRecordingUI;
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
struct OverlayOutcome;
class PlatformServices;
class Scheduler;
class ScreenshotOverlayView;
class QWidget;

// One part of the selection overlay. It owns its own state and reaches the overlay's
// selection and the view (coordinates, redraws, the hand-off) through the overlay it
// belongs to, and the platform through the overlay's capture context; the overlay makes
// its parts and outlives them. The parts form a tree: a part is given the parts below it
// that it uses through its constructor, and never calls one above it; what a part above
// must learn it follows as a notice (the selection's changes, the completion's outcome).
class OverlayPart {
public:
    OverlayPart(const OverlayPart&) = delete;
    OverlayPart& operator=(const OverlayPart&) = delete;

protected:
    using Phase = SelectionSession::Phase;
    using Mode = ScreenshotOverlayMode;
    using MoveBase = SelectionSession::MoveBase;
    using RadiusDragBase = SelectionSession::RadiusDragBase;
    using ReselectAnchor = SelectionSession::ReselectAnchor;

    explicit OverlayPart(ScreenshotOverlayView& view) : view_(view) {}
    ~OverlayPart() = default;

    SelectionSession& selection();
    const SelectionSession& selection() const;

    // The platform's services and the scheduler of the overlay's capture context.
    PlatformServices& services() const;
    Scheduler& scheduler() const;
    // The recording interface's bar and previews for an armed region; none without it.
    ArmedRecordingUI* armedRecording() const;

    // The selection's geometry in this view, which every part reads alike: the rectangle
    // a drag spans (none without one), a rectangle on whole pixels or inside the view,
    // and whether a point takes the region's corner-radius grip.
    std::optional<QRectF> liveSelection() const;
    QRectF snapToPixels(const QRectF& rect) const;
    QRectF clampToBounds(const QRectF& rect) const;
    bool radiusGripHit(const QRectF& rect, const QPointF& viewPoint) const;

    // The direct child of the overlay under a widget point, else the overlay itself: the one
    // whose cursor shows there.
    QWidget* cursorOwnerAt(const QPointF& widgetPoint) const;
    // Hides and releases one of the overlay's child widgets, and forgets it. Deferred: the
    // teardown may run inside a handler of the widget itself (a toolbar or chrome button).
    template <typename T> static void dropWidget(T*& widget) {
        if (!widget)
            return;
        widget->hide();
        widget->deleteLater();
        widget = nullptr;
    }

    ScreenshotOverlayView& view_;
};
