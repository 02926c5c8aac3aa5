#pragma once
// Puts the heads-up bar of a running recording on screen in a glass panel 12 points below
// the recorded region, or above it when there is no room below, kept inside the visible
// area of the region's display; it opens moved sideways where that keeps its buttons clear of
// the pointer (the click that started the recording, or its double, must not cancel or stop
// it). A region the user may move gets a drag grip at the panel's
// leading edge; when the panel jumps to the other side during such a drag, the pointer is
// moved with the grip so that the drag goes on without a step.
#include "recording/onscreen/RecordingHUDBar.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <optional>

class AnnotationTooltip;
class CaptureChromeRegistry;
class RecordingHUDModel;
class Screens;

class RecordingHUDPanel {
public:
    enum class Side { below, above };

    struct Placement {
        QPointF origin;
        Side side;
        bool operator==(const Placement&) const = default;
    };

    // The drag grip: six dots in two columns. A drag reports the pointer's total travel
    // since it began (global screen coordinates, y upwards).
    class MoveGripView : public QWidget {
    public:
        static constexpr double width = 16;
        static constexpr double height = 24;

        MoveGripView(Screens& screens, QWidget* parent);

        std::function<void()> onDragBegan;
        std::function<void(QSizeF)> onDrag;
        // The grip's lower-left corner on the screen; the panel knows it before the window
        // system reports the move.
        std::function<QPointF()> screenOrigin;
        // Moves the pointer to a point of the screen.
        std::function<void(QPointF)> warpPointer;

        bool isDragging() const { return dragging_; }
        bool isHovering() const { return hovering_; }
        QPointF dragStartMouse() const { return dragStartMouse_; }
        QPointF dragAnchorInGrip() const { return dragAnchorInGrip_; }

        // After the panel changed sides: moves the pointer with the grip while dragging.
        void followBarJump();

        // Drag steps by location (global screen coordinates), as the mouse handlers call them.
        void beginDrag(const QPointF& pointer);
        void dragTo(const QPointF& pointer);
        void endDrag(bool pointerInside);

    protected:
        void paintEvent(QPaintEvent* event) override;
        void enterEvent(QEnterEvent* event) override;
        void leaveEvent(QEvent* event) override;
        void mousePressEvent(QMouseEvent* event) override;
        void mouseMoveEvent(QMouseEvent* event) override;
        void mouseReleaseEvent(QMouseEvent* event) override;

    private:
        QPointF origin() const;

        Screens& screens_;
        bool dragging_ = false;
        bool hovering_ = false;
        QPointF dragStartMouse_;
        QPointF dragAnchorInGrip_;
    };

    struct Actions {
        RecordingHUDBar::Actions bar;
        std::function<void()> onMoveBegan;
        // No move action: no grip.
        std::function<void(QSizeF)> onMove;
    };

    static constexpr double gap = 12;
    static constexpr double edgeMargin = 8;
    static constexpr double cornerRadius = 10;
    // Points kept between the pointer and the bar's buttons as it opens.
    static constexpr double pointerClearance = 8;

    // `screens` outlives the panel.
    // The tooltip shows the help text of the bar's buttons (none shows nothing).
    RecordingHUDPanel(Screens& screens, CaptureChromeRegistry& chrome, AnnotationTooltip* tooltip = nullptr);
    ~RecordingHUDPanel();
    RecordingHUDPanel(const RecordingHUDPanel&) = delete;
    RecordingHUDPanel& operator=(const RecordingHUDPanel&) = delete;

    // Builds and shows the panel for the region (global screen coordinates); `model`
    // outlives the panel.
    void show(const QRectF& region, RecordingHUDModel& model, Actions actions);
    void reposition(const QRectF& region);
    void close();

    // The panel's frame on the screen (its glass, shadow left out); none while not shown.
    std::optional<QRectF> frame() const;
    std::optional<Side> side() const { return side_; }
    MoveGripView* grip() const { return grip_.data(); }
    RecordingHUDBar* bar() const { return bar_.data(); }
    QWidget* window() const { return panel_.data(); }

    // Where a bar of the size goes for the region in the visible area, keeping `keeping`
    // while it fits there.
    static Placement placement(const QSizeF& barSize, const QRectF& region, const QRectF& visible,
                               Side keeping);
    // How far the bar at `frame` moves sideways so that the pointer lies `pointerClearance`
    // clear of its buttons (`buttons`, the part of the frame they take), the bar staying in the
    // visible area: 0 where it already is, the smaller move otherwise, none where no move fits.
    // Global screen coordinates.
    static std::optional<double> pointerClearanceShift(const QRectF& frame, const QRectF& buttons,
                                                       const QPointF& pointer, const QRectF& visible);

private:
    QRectF visibleArea(const QRectF& region) const;
    void place(const QRectF& contentFrame);

    Screens& screens_;
    CaptureChromeRegistry& chrome_;
    AnnotationTooltip* tooltip_;
    QPointer<QWidget> panel_;
    QPointer<MoveGripView> grip_;
    QPointer<RecordingHUDBar> bar_;
    std::optional<Side> side_;
    QRectF frame_;
    QRectF region_;
    // The sideways move the bar opened with, kept while it follows the region.
    double shift_ = 0;
    double shadowMargin_ = 0;
};
