#pragma once
// The crop handles of a picture sticker being edited in place: a clear panel 16 points
// larger than the sticker on every side that dims the picture outside the crop, draws the
// crop's border, its eight handles and a round grip inside its top-left corner for
// rounding the corners. Dragging a handle resizes the crop, dragging the grip changes the
// radius; the overlay reports both and the start and end of each drag, and edits nothing
// itself. The panel lets the pointer through unless its owner makes it take it (over a
// handle or the grip), so that the canvas below keeps every other click.
//
// The drawing view works in the sticker's content coordinates (y down, the canvas's
// widget points) offset by the margin; screen points are global, y upwards. Main thread.
#include "annotation/RectHandle.h"

#include <QRectF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class PanelWindows;
class StickerPanel;
class Screens;

class CropChromeView final : public QWidget {
    Q_OBJECT

public:
    static constexpr double defaultMargin = 16;
    // Handle reach and corner-leg length, in points.
    static constexpr double handleTolerance = 10;
    static constexpr double handleLeg = 20;
    // The smallest crop a handle drag leaves, in points.
    static constexpr double minimumCropSide = 24;
    // The grip sits at least this far inside the corner, and is hit this close to its centre.
    static constexpr double gripInset = 14;
    static constexpr double gripReach = 8;

    explicit CropChromeView(QWidget* parent = nullptr);

    double margin = defaultMargin;

    // Both in sticker content coordinates.
    QRectF imageRect() const { return imageRect_; }
    QRectF cropRect() const { return cropRect_; }
    void setRects(const QRectF& imageRect, const QRectF& cropRect);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    std::optional<RectHandle> hoverHandle() const { return hoverHandle_; }
    // Redraws only on a change.
    void setHoverHandle(std::optional<RectHandle> handle);
    bool radiusHovered() const { return radiusHovered_; }
    void setRadiusHovered(bool hovered);
    std::optional<RectHandle> activeHandle() const { return activeHandle_; }
    bool isDraggingRadius() const { return radiusDragBase_.has_value(); }

    // In the view's own coordinates.
    QPointF radiusGripCentre() const;
    bool radiusGripHit(const QPointF& local) const;
    std::optional<RectHandle> handleAt(const QPointF& local) const;

    // The new crop in sticker content coordinates, on every handle drag event.
    std::function<void(const QRectF&)> onCropRectChanged;
    // True once at the start of a handle or grip drag, false once at its end.
    std::function<void(bool)> onDragStateChanged;
    // The radius in points, on every grip drag event, changed or not.
    std::function<void(double)> onCornerRadiusChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct RadiusDrag {
        double startRadius = 0;
        QPointF gripCentre;
    };
    // The crop in view coordinates.
    QRectF viewCrop() const;
    QRectF viewImage() const;

    QRectF imageRect_;
    QRectF cropRect_;
    double cornerRadius_ = 0;
    std::optional<RectHandle> hoverHandle_;
    bool radiusHovered_ = false;
    std::optional<RectHandle> activeHandle_;
    std::optional<RadiusDrag> radiusDragBase_;
};

class StickerImageCropOverlay final {
public:
    static constexpr double margin = CropChromeView::defaultMargin;

    // The services outlive the overlay.
    StickerImageCropOverlay(PanelWindows& windows, const Screens& screens);
    ~StickerImageCropOverlay();
    StickerImageCropOverlay(const StickerImageCropOverlay&) = delete;
    StickerImageCropOverlay& operator=(const StickerImageCropOverlay&) = delete;

    QWidget& panel() const;
    CropChromeView& drawingView() const { return *view_; }

    // Sized to the sticker's frame grown by the margin and attached above it (once); it
    // follows the sticker's moves and resizes until hidden.
    void show(StickerPanel& sticker);
    void reposition(const QRectF& stickerFrame);
    void update(const QRectF& imageRect, const QRectF& cropRect);
    // Hit tests at a global screen point (y upwards).
    std::optional<RectHandle> handle(const QPointF& screenPoint) const;
    bool isRadiusGrip(const QPointF& screenPoint) const;
    // Whether the panel takes the pointer.
    void setHandleInteractive(bool interactive);
    bool isHandleInteractive() const;
    void setHoverHandle(std::optional<RectHandle> handle) { view_->setHoverHandle(handle); }
    void setRadiusHovered(bool hovered) { view_->setRadiusHovered(hovered); }
    // Detached from the sticker and ordered out.
    void hide();
    bool isOnScreen() const;
    // Global screen points, y upwards.
    QRectF frame() const { return frame_; }
    // A screen point in the drawing view's coordinates.
    QPointF localPoint(const QPointF& screenPoint) const;

private:
    PanelWindows& windows_;
    const Screens& screens_;
    std::unique_ptr<QWidget> panel_;
    CropChromeView* view_ = nullptr;
    QRectF frame_;
    QMetaObject::Connection following_;
};
