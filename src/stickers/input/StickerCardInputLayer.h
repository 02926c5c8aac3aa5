#pragma once
// The clear pointer layer over a card sticker (a file, a colour, an audio file): dragging the
// card moves the sticker window, dragging within 8 points of an edge (14 of a corner)
// reports a resize, and clicks, double clicks, right clicks and hover are reported to the
// card. A band at the bottom can be left to the controls beneath the layer; edges and
// corners stay with the layer even there. The layer's own coordinates grow upwards from its
// bottom edge. The content view that embeds it turns resize reports into window frames.
#include "shared/ui/ClickCounter.h"
#include "stickers/session/StickerResizeEdge.h"

#include <QCursor>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

class QMouseEvent;
class Screens;

class StickerCardInputLayer final : public QWidget {
    Q_OBJECT
public:
    // A press that moves the pointer farther than this is a drag, not a click.
    static constexpr double dragThreshold = 2;

    explicit StickerCardInputLayer(QWidget* parent = nullptr);

    // The window frame at the press, the edge, the pointer at the press and now (global
    // screen coordinates, y upwards); on every drag event of an edge drag.
    std::function<void(const QRectF&, StickerResizeEdge, const QPointF&, const QPointF&)> onResizeEdge;
    std::function<void(bool)> onHoverChanged;
    std::function<void()> onPointerMoved;
    std::function<void(QMouseEvent*)> onRightClick;
    std::function<void()> onClick;
    // The release point of the click in the layer's coordinates.
    std::function<void(const QPointF&)> onClickAt;
    std::function<void()> onDoubleClick;
    QCursor idleCursor = QCursor(Qt::OpenHandCursor);

    double reservedBottom() const { return reservedBottom_; }
    void setReservedBottom(double height);

    // The layer point of a point in the widget (y downwards): a pixel is named by its
    // lower-left corner, so that the bottom row is 0 and the top row lies inside.
    QPointF layerPoint(const QPointF& widgetPoint) const;
    // The edge or corner under a layer point, if any.
    std::optional<StickerResizeEdge> edgeAt(const QPointF& layerPoint) const;
    // Whether the layer takes a press at the layer point (else the content below does).
    bool takesPointAt(const QPointF& layerPoint) const;

    bool didDrag() const { return didDrag_; }
    std::optional<StickerResizeEdge> resizingEdge() const {
        return resizeStart_ ? std::optional(resizeStart_->edge) : std::nullopt;
    }
    bool isMoving() const { return moveStart_.has_value(); }

    // Converts the pointer to global screen coordinates. Without it the pointer is reported
    // in Qt's global coordinates with y negated: its travel is right, its place is not.
    const Screens* screens = nullptr;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct ResizeStart {
        StickerResizeEdge edge;
        QRectF frame;
        QPointF screen;
    };
    struct MoveStart {
        QPointF screen;
        QPointF origin;
    };

    void leftPress(QMouseEvent* event, int clickCount);
    void openKeyGate();
    QPointF screenPoint(const QMouseEvent* event) const;
    void updateMask();

    std::optional<ResizeStart> resizeStart_;
    std::optional<MoveStart> moveStart_;
    bool didDrag_ = false;
    int pressClickCount_ = 0;
    ClickCounter clickCounter_;
    double reservedBottom_ = 0;
};

// What a card content view declares over its card: the layer's callbacks, idle cursor and
// reserved band, applied to the layer when it is made and again on each update.
struct StickerCardInteractionOverlay {
    QCursor idleCursor = QCursor(Qt::OpenHandCursor);
    std::function<void(const QRectF&, StickerResizeEdge, const QPointF&, const QPointF&)> onResizeEdge;
    std::function<void(bool)> onHoverChanged;
    std::function<void()> onPointerMoved;
    std::function<void(QMouseEvent*)> onRightClick;
    std::function<void()> onClick;
    std::function<void(const QPointF&)> onClickAt;
    std::function<void()> onDoubleClick;
    double reservedBottom = 0;
    const Screens* screens = nullptr;

    // A layer with every field applied; it takes no size of its own.
    StickerCardInputLayer* makeView(QWidget* parent) const;
    // Replaces every field of the layer (an absent callback clears the layer's).
    void apply(StickerCardInputLayer& view) const;
};
