#pragma once
#include "stickers/session/StickerResizeEdge.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

class Screens;

// A transparent layer over a sticker's content that turns raw pointer input into a window
// move, edge-resize requests, scroll, double-click, right-click, hover and pointer-moved
// callbacks. It moves the window itself; resizing is left to whoever handles onResizeEdge
// (the session's resize rules). Locations are global screen points, y upwards.
class StickerInputLayer final : public QWidget {
    Q_OBJECT

public:
    // Sides only: this layer never reports corners.
    static constexpr double edgeBand = 8;

    // The screens convert Qt's coordinates and must outlive the view.
    explicit StickerInputLayer(const Screens& screens, QWidget* parent = nullptr);
    ~StickerInputLayer() override;

    // Vertical delta (lines, or pixels when precise), whether it is precise, the pointer.
    std::function<void(double deltaY, bool precise, const QPointF& screenLocation)> onScroll;
    // The window frame when the edge drag began, the edge, the pointer then and now.
    std::function<void(const QRectF& startFrame, StickerResizeEdge edge, const QPointF& startScreenLocation,
                       const QPointF& currentScreenLocation)>
        onResizeEdge;
    std::function<void()> onDoubleClick;
    std::function<void(bool inside)> onHoverChanged;
    std::function<void()> onPointerMoved;
    // Where the right button went down, for the context menu.
    std::function<void(const QPointF& screenLocation)> onRightClick;

    // The side within edgeBand of the point (view coordinates, y downwards); none outside
    // the view grown by the band.
    std::optional<StickerResizeEdge> resizeEdgeAt(const QPointF& point) const;

    bool isMoving() const { return dragStartScreenLocation_.has_value(); }
    bool isResizing() const { return resizeStart_.has_value(); }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct ResizeStart {
        StickerResizeEdge edge;
        QRectF windowFrame;
        QPointF screenLocation;
    };

    QRectF windowFrame() const;
    void moveWindow(const QPointF& origin);
    void clearGesture();
    void requestWindowFocus();

    const Screens& screens_;
    std::optional<QPointF> dragStartScreenLocation_;
    std::optional<QPointF> dragStartWindowOrigin_;
    std::optional<ResizeStart> resizeStart_;
    // Whether this view pushed a cursor that a mouse up pops.
    bool pushedCursor_ = false;
};
