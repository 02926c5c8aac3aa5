#pragma once
#include "annotation/RectHandle.h"
#include "capture/screenshot/OverlayNotice.h"

#include <QPointF>
#include <QRectF>
#include <QtGlobal>
#include <functional>
#include <optional>

// The selection of one overlay as the user makes it: the drag while drawing, what a click
// or Return would take (the window, the keyboard's proposal), the committed region and the
// gesture under way on it. The overlay's parts change it only through its operations, each
// of which keeps the state whole (a drag has its start and its pointer together, a gesture
// on the region starts from the committed region, clearing returns to drawing); whoever
// follows it learns of every change that altered something.
// Points and rectangles are in the overlay's view space (y up).
class SelectionSession {
public:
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

    // The rounding a screenshot region starts with.
    static constexpr double defaultCornerRadius = 8;

    // Told after an operation that changed the session, to every follower in turn.
    void follow(std::function<void()> follower) { changed_.follow(std::move(follower)); }
    std::size_t followerCount() const { return changed_.followerCount(); }

    Phase phase() const { return s_.phase; }
    // The drag while drawing: where it began, where its corner is, and its Shift and Alt.
    const std::optional<QPointF>& start() const { return s_.start; }
    const std::optional<QPointF>& current() const { return s_.current; }
    bool selectionConstrained() const { return s_.selectionConstrained; }
    bool selectionFromCenter() const { return s_.selectionFromCenter; }
    // The point the loupe magnifies, and the point a handle drag's guides cross at.
    const std::optional<QPointF>& loupePoint() const { return s_.loupePoint; }
    const std::optional<QPointF>& resizeGuidePoint() const { return s_.resizeGuidePoint; }
    // The window a click would take while drawing.
    const std::optional<QRectF>& hoveredWindowRect() const { return s_.hoveredWindowRect; }
    const std::optional<quint32>& hoveredWindowID() const { return s_.hoveredWindowID; }
    // A region proposed from the keyboard, and where the pointer was when it came.
    const std::optional<QRectF>& keyboardCandidate() const { return s_.keyboardCandidate; }
    const std::optional<QPointF>& keyboardCandidateAnchor() const { return s_.keyboardCandidateAnchor; }
    // A selection waiting for its image (the frozen display or a window grab).
    const std::optional<QRectF>& pendingCaptureRect() const { return s_.pendingCaptureRect; }
    // The committed region and the window it was armed from (recording).
    const std::optional<QRectF>& committedSelection() const { return s_.committedSelection; }
    const std::optional<quint32>& recordWindowID() const { return s_.recordWindowID; }
    double regionCornerRadius() const { return s_.regionCornerRadius; }
    // A gesture on the committed region: its handle, the rectangle it started from, the
    // move's start, the corner radius drag, the region the gesture proposes and where the
    // press was.
    const std::optional<RectHandle>& activeHandle() const { return s_.activeHandle; }
    const std::optional<QRectF>& resizeBase() const { return s_.resizeBase; }
    const std::optional<MoveBase>& moveBase() const { return s_.moveBase; }
    bool adjustingRadius() const { return s_.adjustingRadius; }
    const std::optional<RadiusDragBase>& radiusDragBase() const { return s_.radiusDragBase; }
    const std::optional<QRectF>& pendingRegion() const { return s_.pendingRegion; }
    const std::optional<QPointF>& regionDragOrigin() const { return s_.regionDragOrigin; }
    // A nudge from the keyboard placed the point by hand: no snapping for the rest of the drag.
    bool dragSnapSuppressed() const { return s_.dragSnapSuppressed; }
    // The handle or radius grip under the pointer.
    const std::optional<RectHandle>& hoveredRegionHandle() const { return s_.hoveredRegionHandle; }
    bool radiusGripHovered() const { return s_.radiusGripHovered; }
    // A Ctrl-press outside the region that may become a new selection, and the window a
    // Ctrl-click outside the region would take.
    const std::optional<ReselectAnchor>& reselectAnchor() const { return s_.reselectAnchor; }
    const std::optional<QRectF>& reselectHoverRect() const { return s_.reselectHoverRect; }
    const std::optional<quint32>& reselectHoverWindowID() const { return s_.reselectHoverWindowID; }

    // --- Drawing ---
    // A selection drag begins at a point: start, corner and loupe there, snapping allowed.
    void beginDrag(const QPointF& point, bool constrained, bool fromCenter);
    // The drag's corner moves (snapped or not) while the loupe follows the pointer.
    void dragTo(const QPointF& corner, const QPointF& pointer, bool constrained, bool fromCenter);
    // The keyboard placed the drag's corner by hand: no snapping for the rest of the drag.
    void nudgeDragTo(const QPointF& point);
    // The drag ended in a selection waiting for its image; the drag and the window under it go.
    void endDrag(const QRectF& awaited);
    // Return took the window under the pointer: it waits for its image.
    void awaitHoveredWindow(const QRectF& awaited);
    // The window a click would take (none: no window), with its id when it has one.
    void hoverWindow(const std::optional<QRectF>& rect, const std::optional<quint32>& windowID);
    void setLoupePoint(const std::optional<QPointF>& point);
    // The keyboard proposes a region; it takes the place of the window under the pointer.
    void proposeFromKeyboard(const QRectF& rect, const std::optional<QPointF>& anchor);
    void dropKeyboardProposal();
    // A selection waits for its image, or no longer does.
    void awaitCapture(const QRectF& rect);
    void dropAwaitedCapture();

    // --- The committed region ---
    // The awaited selection became the committed region (the editor is built next).
    void commit(const QRectF& rect);
    // The region is committed and its editor stands: the overlay annotates.
    void enterAnnotation();
    // A region armed for recording, from a window or not: square corners.
    void armRecording(const QRectF& rect, const std::optional<quint32>& windowID);
    // The armed region becomes a screenshot: no window, the default rounding.
    void becomeScreenshot();
    // The committed region changed by hand: no longer the window it came from, and its
    // rounding at most half its shorter side.
    void resizeCommitted(const QRectF& rect);
    void setCornerRadius(double radius);
    // Back to drawing with no region, no drag and nothing awaited; the rounding stays.
    void clear();

    // --- Gestures on the committed region (each needs one) ---
    // Moving the region from a pointer position.
    void beginMove(const QPointF& pointer);
    // Dragging the corner radius by its grip.
    void beginRadiusDrag(const QPointF& pointer, const QPointF& grip);
    // Resizing by a handle: no guides yet, snapping allowed.
    void beginHandleDrag(RectHandle handle, const QPointF& pointer);
    void dragRadiusTo(double radius);
    // The handle drag proposes a region (none: the last one stays), with loupe and guides.
    void resizeTo(const std::optional<QRectF>& region, const QPointF& pointer, const QPointF& guide);
    // The keyboard moves the handle drag's point by hand: no snapping for the rest of it.
    void nudgeResizeTo(const QRectF& region, const QPointF& point);
    void moveTo(const QRectF& region);
    // The gesture on the region is over, whatever it was.
    void endRegionGesture();
    void hoverHandle(const std::optional<RectHandle>& handle);
    void hoverRadiusGrip(bool hovered);

    // --- Re-selecting outside the region ---
    void armReselect(const ReselectAnchor& anchor);
    void dropReselectAnchor();
    void hoverReselectWindow(const std::optional<QRectF>& rect, const std::optional<quint32>& windowID);

    bool operator==(const SelectionSession& other) const { return s_ == other.s_; }

private:
    struct State {
        Phase phase = Phase::drawing;
        std::optional<QPointF> start;
        std::optional<QPointF> current;
        bool selectionConstrained = false;
        bool selectionFromCenter = false;
        std::optional<QPointF> loupePoint;
        std::optional<QPointF> resizeGuidePoint;
        std::optional<QRectF> hoveredWindowRect;
        std::optional<quint32> hoveredWindowID;
        std::optional<QRectF> keyboardCandidate;
        std::optional<QPointF> keyboardCandidateAnchor;
        std::optional<QRectF> pendingCaptureRect;
        std::optional<QRectF> committedSelection;
        std::optional<quint32> recordWindowID;
        double regionCornerRadius = defaultCornerRadius;
        std::optional<RectHandle> activeHandle;
        std::optional<QRectF> resizeBase;
        std::optional<MoveBase> moveBase;
        bool adjustingRadius = false;
        std::optional<RadiusDragBase> radiusDragBase;
        std::optional<QRectF> pendingRegion;
        std::optional<QPointF> regionDragOrigin;
        bool dragSnapSuppressed = false;
        std::optional<RectHandle> hoveredRegionHandle;
        bool radiusGripHovered = false;
        std::optional<ReselectAnchor> reselectAnchor;
        std::optional<QRectF> reselectHoverRect;
        std::optional<quint32> reselectHoverWindowID;
        bool operator==(const State&) const = default;
    };

    // Runs one operation and tells the follower when it changed anything.
    template <typename F> void change(F&& operation) {
        const State before = s_;
        operation(s_);
        if (!(before == s_))
            changed_.tell();
    }
    // A region gesture starts from the committed region at the pointer.
    static void beginRegionGesture(State& s, const QPointF& pointer);

    State s_;
    OverlayNotice<> changed_;
};
