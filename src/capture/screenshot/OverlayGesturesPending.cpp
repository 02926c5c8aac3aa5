// Stand-ins for the selection gestures, the completion road and the region chrome until
// their own files land; the files that define them for real replace this one.
#include "capture/screenshot/ScreenshotOverlayView.h"

#include "annotation/ToolDraft.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <cmath>

void ScreenshotOverlayView::mousePress(QMouseEvent*) {}
void ScreenshotOverlayView::mouseMove(QMouseEvent*) {}
void ScreenshotOverlayView::mouseRelease(QMouseEvent*) {}
void ScreenshotOverlayView::rightMouseDown(QMouseEvent*) {
    onFinish(AnnotationResult::cancelled(), std::nullopt);
}
bool ScreenshotOverlayView::scrollWheel(QWheelEvent*) {
    return false;
}
bool ScreenshotOverlayView::magnify(QNativeGestureEvent*) {
    return false;
}
void ScreenshotOverlayView::beginSelectionDrag(const QPointF& p, Qt::KeyboardModifiers modifiers) {
    start = p;
    current = p;
    loupePoint = p;
    selectionConstrained = modifiers.testFlag(Qt::ShiftModifier);
    selectionFromCenter = modifiers.testFlag(Qt::AltModifier);
    update();
}
std::optional<QRectF> ScreenshotOverlayView::liveSelection() const {
    if (!start || !current)
        return std::nullopt;
    const QRectF r = ToolDraft::dragRect(*start, *current, selectionConstrained, selectionFromCenter)
                         .intersected(QRectF(0, 0, width(), height()));
    if (r.width() < 2 || r.height() < 2)
        return std::nullopt;
    return r;
}
QRectF ScreenshotOverlayView::snapToPixels(const QRectF& rect) const {
    if (!(scale > 0))
        return rect;
    const auto snap = [this](double v) { return std::round(v * scale) / scale; };
    return QRectF(QPointF(snap(rect.left()), snap(rect.top())),
                  QPointF(snap(rect.right()), snap(rect.bottom())));
}
QRectF ScreenshotOverlayView::clampToBounds(const QRectF& rect) const {
    const double x = std::min(std::max(rect.x(), 0.0), std::max(width() - rect.width(), 0.0));
    const double y = std::min(std::max(rect.y(), 0.0), std::max(height() - rect.height(), 0.0));
    return {x, y, rect.width(), rect.height()};
}
bool ScreenshotOverlayView::radiusGripHit(const QRectF& rect, const QPointF& p) const {
    if (mode == Mode::record)
        return false;
    const QPointF centre = radiusGripCenter(rect);
    return std::abs(p.x() - centre.x()) <= 8 && std::abs(p.y() - centre.y()) <= 8;
}
void ScreenshotOverlayView::commitRegionResize(const QRectF&) {}
void ScreenshotOverlayView::zoomRegion(double) {}
bool ScreenshotOverlayView::scrollAdjustsRegion() const {
    return false;
}

void ScreenshotOverlayView::commitSelection(const QRectF&) {}
void ScreenshotOverlayView::completeSelection(const QRectF&, std::optional<quint32>) {}
void ScreenshotOverlayView::resolveCaptureImage(
    const QRectF&, std::optional<quint32>,
    std::function<void(const QImage&, const CaptureComposition::Layer&)>) {}
std::pair<QImage, QRectF> ScreenshotOverlayView::trimmedWindowDelivery(const QRectF& pickedRect, quint32,
                                                                       const QImage& image) {
    return {image, pickedRect};
}
QImage ScreenshotOverlayView::croppedImage(const QRectF&) const {
    return {};
}
void ScreenshotOverlayView::beginAnnotation(const QRectF&, const QImage&) {}
void ScreenshotOverlayView::finish(AnnotationAction) {}
void ScreenshotOverlayView::finishTranslateRegion(const QRectF&, const QImage&) {}
void ScreenshotOverlayView::saveLastRegion(const QRectF&) {}
std::optional<QRectF> ScreenshotOverlayView::lastRegionLocal() const {
    return std::nullopt;
}
void ScreenshotOverlayView::tearDownSessionUI() {}
void ScreenshotOverlayView::abandonCommittedRegion() {}
void ScreenshotOverlayView::applyRegionChange(const QRectF&, const QRectF&, const QImage&) {}

void ScreenshotOverlayView::layoutRegionBadge(bool) {}
void ScreenshotOverlayView::wireBadgeDragging(RegionInfoBadgeView*) {}
void ScreenshotOverlayView::hideRegionChrome() {}
