// The chrome round a committed region: the size badge's place and its drag to another
// corner, and the hiding of everything over the region while it is moved or resized.
#include "capture/screenshot/ScreenshotOverlayView.h"

#include "capture/canvas/AnnotationCanvasView.h"
#include "capture/screen/RegionInfoBadgePainter.h"
#include "capture/screen/RegionInfoBadgeView.h"
#include "capture/screenshot/ArmedRecordingPreviews.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>

namespace {

constexpr int badgeGlideMilliseconds = 150;

// The badge stays this far inside the view while it is dragged.
QRectF keptInside(const QRectF& frame, const QRectF& bounds) {
    const QRectF area = bounds.adjusted(RegionBadgeLayout::margin, RegionBadgeLayout::margin,
                                        -RegionBadgeLayout::margin, -RegionBadgeLayout::margin);
    const double x =
        std::min(std::max(frame.x(), area.left()), std::max(area.left(), area.right() - frame.width()));
    const double y =
        std::min(std::max(frame.y(), area.top()), std::max(area.top(), area.bottom() - frame.height()));
    return QRectF(QPointF(x, y), frame.size());
}

} // namespace

void ScreenshotOverlayView::setLayerShown(QWidget* layer, bool shown) {
    if (!layer)
        return;
    if (shown) {
        layer->setGraphicsEffect(nullptr);
        layer->show();
        return;
    }
    // A layer over the region may have taken the press of the drag under way (the overlay
    // claimed it from there); hiding it would end the delivery of that drag and its
    // release, so it stays in place and draws nothing.
    if (!layer->graphicsEffect()) {
        auto* clear = new QGraphicsOpacityEffect(layer);
        clear->setOpacity(0);
        layer->setGraphicsEffect(clear);
    }
}

bool ScreenshotOverlayView::layerShown(const QWidget* layer) {
    return layer && layer->isVisible() && !layer->graphicsEffect();
}

void ScreenshotOverlayView::layoutRegionBadge(bool animated) {
    if (!regionBadge || !committedSelection || badgeDragging)
        return;
    const QRectF region = *committedSelection;
    const QString text = RegionInfoBadgePainter::sizeText(region, scale);
    if (text != regionBadge->sizeText) {
        regionBadge->sizeText = text;
        regionBadge->update();
    }
    QList<QRectF> obstacles;
    if (toolbarContainer && !toolbarContainer->isHidden())
        obstacles.append(fromWidget(QRectF(toolbarContainer->geometry())));
    const QSizeF size = RegionInfoBadgePainter::measure(text, regionBadge->toggleLabel);
    const QRectF frame =
        RegionBadgeLayout::frame(size, region, QRectF(0, 0, width(), height()), badgeCorner, obstacles);
    const QRect target = toWidget(frame).toAlignedRect();
    if (target != regionBadge->geometry()) {
        if (animated) {
            auto* glide = new QPropertyAnimation(regionBadge, "geometry", regionBadge);
            glide->setDuration(badgeGlideMilliseconds);
            glide->setEasingCurve(QEasingCurve::OutCubic);
            glide->setStartValue(regionBadge->geometry());
            glide->setEndValue(target);
            glide->start(QAbstractAnimation::DeleteWhenStopped);
        } else {
            regionBadge->setGeometry(target);
        }
    }
    refreshCursorRects();
}

void ScreenshotOverlayView::wireBadgeDragging(RegionInfoBadgeView* badge) {
    if (!badge)
        return;
    QPointer<ScreenshotOverlayView> self(this);
    QPointer<RegionInfoBadgeView> weakBadge(badge);
    // The badge reports in this view's widget coordinates (y down).
    badge->onDragMoved = [self, weakBadge](const QRectF& proposed) {
        if (!self || !weakBadge)
            return;
        self->badgeDragging = true;
        const QRectF bounds(0, 0, self->width(), self->height());
        weakBadge->setGeometry(keptInside(proposed, bounds).toAlignedRect());
    };
    badge->onDragEnded = [self, weakBadge](const QPointF& point) {
        if (!self || !weakBadge)
            return;
        self->badgeDragging = false;
        if (self->committedSelection)
            self->badgeCorner =
                RegionBadgeLayout::nearestCorner(self->fromWidget(point), *self->committedSelection);
        self->layoutRegionBadge(true);
    };
}

void ScreenshotOverlayView::hideRegionChrome() {
    if (chromeHideWork)
        chromeHideWork->cancel();
    chromeHideWork.reset();
    ArmedRecordingPreviews::suspendCameraPreview();
    ArmedRecordingPreviews::suspendEffectsPreview();
    for (QWidget* widget : {chrome, static_cast<QWidget*>(regionBadge), toolbarContainer})
        if (widget)
            widget->hide();
    setLayerShown(canvas, false);
    setLayerShown(ocrOverlay, false);
    for (QWidget* badge : std::as_const(qrBadges))
        setLayerShown(badge, false);
    refreshCursorRects();
    update();
}
