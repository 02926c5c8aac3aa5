#pragma once
#include "annotation/RectHandle.h"
#include "screen/ScreenshotOverlayMode.h"

#include <QPointF>
#include <QRectF>
#include <QtGlobal>
#include <optional>

// The selection of one overlay as the user makes it: the drag while drawing, what a click
// or Return would take (the window, the keyboard's proposal), the committed region and the
// gesture under way on it. A value: the overlay's parts read and change it, tests build it.
// Points and rectangles are in the overlay's view space (y up).
struct SelectionSession {
    enum class Phase { drawing, annotating };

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

    Phase phase = Phase::drawing;
    // The drag while drawing: where it began, where the pointer is, and its Shift and Alt.
    std::optional<QPointF> start;
    std::optional<QPointF> current;
    bool selectionConstrained = false;
    bool selectionFromCenter = false;
    // The point the loupe magnifies, and the point a handle drag's guides cross at.
    std::optional<QPointF> loupePoint;
    std::optional<QPointF> resizeGuidePoint;
    // The window a click would take while drawing.
    std::optional<QRectF> hoveredWindowRect;
    std::optional<quint32> hoveredWindowID;
    // A region proposed from the keyboard, and where the pointer was when it came.
    std::optional<QRectF> keyboardCandidate;
    std::optional<QPointF> keyboardCandidateAnchor;
    // A selection waiting for its image (the frozen display or a window grab).
    std::optional<QRectF> pendingCaptureRect;

    // The committed region and the window it was armed from (recording).
    std::optional<QRectF> committedSelection;
    std::optional<quint32> recordWindowID;
    double regionCornerRadius = 8;
    // A gesture on the committed region: its handle, the rectangle it started from, the
    // move's start, the corner radius drag, and the region the gesture proposes.
    std::optional<RectHandle> activeHandle;
    std::optional<QRectF> resizeBase;
    std::optional<MoveBase> moveBase;
    bool adjustingRadius = false;
    std::optional<RadiusDragBase> radiusDragBase;
    std::optional<QRectF> pendingRegion;
    std::optional<QPointF> regionDragOrigin;
    // A nudge from the keyboard placed the point by hand: no snapping for the rest of the drag.
    bool dragSnapSuppressed = false;
    // The handle or radius grip under the pointer.
    std::optional<RectHandle> hoveredRegionHandle;
    bool radiusGripHovered = false;
    // A Ctrl-press outside the region that may become a new selection, and the window a
    // Ctrl-click outside the region would take.
    std::optional<ReselectAnchor> reselectAnchor;
    std::optional<QRectF> reselectHoverRect;
    std::optional<quint32> reselectHoverWindowID;

    bool operator==(const SelectionSession&) const = default;
};
