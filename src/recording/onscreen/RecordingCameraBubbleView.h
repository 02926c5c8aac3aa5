#pragma once
// The camera bubble's content: the camera picture in the bubble's shape with its border and
// shadow, a placeholder until the first picture arrives, and a pause sign while the recording
// rests. It keeps no camera state: the owner sets the picture and the look, and hears of the
// pointer through the callbacks (drag to move, Alt+drag to pan, wheel to resize or with Alt
// to zoom, pinch, right click for the menu). Drag and pan movements are global screen points
// with y up.
#include "recording/onscreen/RecordingCameraOptions.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <functional>

class PinchGestureRouter;
class Screens;

class RecordingCameraBubbleView final : public QWidget {
public:
    // The content's margin inside the view, room for the shadow.
    static constexpr double contentInset = 10;

    // The screens and the router outlive the view; without a router pinches do nothing.
    RecordingCameraBubbleView(const RecordingCameraOptions& options, const Screens& screens,
                              PinchGestureRouter* pinches, QWidget* parent = nullptr);
    ~RecordingCameraBubbleView() override;

    // Total pointer movement since the drag began.
    std::function<void(QSizeF)> onDrag;
    std::function<void()> onDragBegan;
    std::function<void()> onDragEnded;
    // Pointer movement since the previous pan step.
    std::function<void(QSizeF)> onPan;
    // Points to add to the bubble's side.
    std::function<void(double)> onScrollSize;
    // Amount to add to the zoom.
    std::function<void(double)> onScrollZoom;
    // Whether the picture can be panned now; missing counts as no.
    std::function<bool()> canPan;
    // A pinch anywhere on the screens: its magnification and the modifiers held; true when it
    // was used, which keeps it from everyone else.
    std::function<bool(double, Qt::KeyboardModifiers)> onMagnify;
    // The content was laid out again (a new size or shape).
    std::function<void()> onContentSizeChange;
    std::function<void()> onMenu;

    const RecordingCameraOptions& options() const { return options_; }
    // New shape, background, border or shadow. A new shape drops the picture until the next.
    void apply(const RecordingCameraOptions& options);

    // The content's frame in the view: the view less the margin on every side.
    QRectF contentFrame() const;
    // The picture, drawn to fill the content.
    void setContentImage(const QImage& image);
    const QImage& contentImage() const { return image_; }
    void setPlaceholderVisible(bool visible);
    bool isPlaceholderVisible() const { return placeholderVisible_; }
    void setPauseVisible(bool visible);
    bool isPauseVisible() const { return pauseVisible_; }
    // The content's opacity (0.55 while paused).
    void setContentOpacity(double opacity);
    double contentOpacity() const { return contentOpacity_; }
    // Without a compositing manager no shadow can show.
    void setTranslucencyAvailable(bool available);

    bool isDragging() const { return dragging_; }
    bool isPanning() const { return panning_; }

    // The placeholder symbol, made once: a person in a ring, white.
    static const QPixmap& placeholderSymbol();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool isInside(const QPointF& viewPoint) const;
    bool wantsPan(Qt::KeyboardModifiers modifiers) const;
    void hover(const QPointF& viewPoint, Qt::KeyboardModifiers modifiers);
    // Where the event happened on the screens (y up). The event's own screen position, not the
    // pointer's position now: events waiting in the queue would all read the latest one, and
    // the window moving under the pointer makes positions in it useless.
    QPointF screenLocation(const QMouseEvent& event) const;

    RecordingCameraOptions options_;
    const Screens& screens_;
    PinchGestureRouter* pinches_;
    QImage image_;
    bool placeholderVisible_ = true;
    bool pauseVisible_ = false;
    double contentOpacity_ = 1;
    bool translucent_ = true;
    bool dragging_ = false;
    bool panning_ = false;
    QPointF dragStartMouse_;
    QPointF lastPanMouse_;
};
