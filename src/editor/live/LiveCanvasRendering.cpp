// What the live canvas paints: the ink (pending erasures dimmed), the erase marquee, the
// selection chrome, the selection marquee, the frame of an open text field and the laser,
// in that order; and the ink alone as a picture. Widget points are image points, so the
// document draws without a flip.
//
// The ink comes from a cache (LiveCanvasInkCache.cpp): the laser, the size hint and the easing
// repaint small rectangles many times a second, and copying is all a repaint of ink needs
// then. What a partial repaint paints equals a whole one's pixels there.
#include "editor/live/LiveAnnotationCanvasView.h"

#include "annotation/ElementBounds.h"
#include "annotation/HandleLayout.h"
#include "annotation/render/AnnotationRenderer.h"
#include "editor/canvas/InlineEditorField.h"
#include "shared/ui/UiStyle.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace {

constexpr double chromeAlpha = 0.9;
constexpr double marqueeFillAlpha = 0.08;
constexpr double handleDotDiameter = 7;
constexpr double handleDotLineWidth = 1.5;
constexpr double rectFrameOutset = 3;
constexpr double textFrameOutset = 8;
constexpr double textFieldFrameOutset = 3;

QPen dashedPen(const QColor& color) {
    QPen pen(color, 1);
    pen.setDashPattern({4, 3});
    pen.setDashOffset(0);
    return pen;
}

} // namespace

int LiveAnnotationCanvasView::wholePixels(double side) {
    if (!std::isfinite(side) || side < 1)
        return 1;
    // Past any bitmap that could be made: the allocation fails and says so.
    return side >= 1 << 30 ? 1 << 30 : int(std::lround(side));
}

QImage LiveAnnotationCanvasView::transparentBase(const QSizeF& size) {
    QImage image(wholePixels(size.width()), wholePixels(size.height()),
                 QImage::Format_RGBA8888_Premultiplied);
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

QImage LiveAnnotationCanvasView::renderInk(double scale) {
    const bool usable = std::isfinite(scale) && scale > 0;
    QImage image(wholePixels(usable ? scale * width() : 0), wholePixels(usable ? scale * height() : 0),
                 QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (usable)
        painter.scale(scale, scale);
    AnnotationRenderer::drawElements(document(), painter, session_.mosaic(), false, std::nullopt);
    return image;
}

// MARK: Handles

QList<HandlePlacement> LiveAnnotationCanvasView::textHandles(const AnnotationElement& element) {
    const QRectF box = ElementBounds::visualBox(element).adjusted(-textFrameOutset, -textFrameOutset,
                                                                  textFrameOutset, textFrameOutset);
    return {{Handle::rect(RectHandle::topLeft), box.topLeft()},
            {Handle::rect(RectHandle::topRight), QPointF(box.right(), box.top())},
            {Handle::rect(RectHandle::bottomLeft), QPointF(box.left(), box.bottom())},
            {Handle::rect(RectHandle::bottomRight), box.bottomRight()}};
}

QList<HandlePlacement> LiveAnnotationCanvasView::liveHandles(const AnnotationElement& element) {
    if (element.kind.is(AnnotationKind::Case::text))
        return textHandles(element);
    const bool badge = element.kind.is(AnnotationKind::Case::stepBadge);
    QList<HandlePlacement> handles;
    for (const HandlePlacement& placement : HandleLayout::handles(element))
        if (badge || !placement.handle.is(Handle::Case::leaderSpawn))
            handles.append(placement);
    return handles;
}

// MARK: Painting

void LiveAnnotationCanvasView::paintEvent(QPaintEvent* event) {
    ensureInkCache();
    QPainter painter(this);
    const QRegion dirty = event->region();
    painter.setClipRegion(dirty);

    // 1. The ink, copied over whatever was there: transparent pixels clear the old ones. Over
    // layers of the same window it is drawn over them instead: copying would wipe them out.
    painter.setCompositionMode(paintsOverLayers_ ? QPainter::CompositionMode_SourceOver
                                                 : QPainter::CompositionMode_Source);
    if (inkCache_.isNull()) {
        if (!paintsOverLayers_)
            painter.fillRect(event->rect(), Qt::transparent);
    } else {
        const qreal ratio = inkCache_.devicePixelRatio();
        for (const QRect& area : dirty)
            painter.drawImage(
                QRectF(area), inkCache_,
                QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio));
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);

    // 2. The eraser's rubber band.
    drawEraseMarquee(painter);
    // 3. Selection chrome: handles only while one element is selected.
    const bool withHandles = coSelectedIDs().isEmpty();
    for (const QUuid& id : allSelectedIDs()) {
        const int index = elementIndex(id);
        if (index >= 0)
            drawSelectionChrome(painter, document().elements.at(index), withHandles);
    }
    // 4. The selection marquee.
    drawSelectionMarquee(painter);
    // 5. The frame round a text being typed (not round a badge label).
    drawTextFieldFrame(painter);
    // 6. The laser trail.
    drawLaserTrail(painter, event->rect());
    // 7. The size hint of wheel resizing, over all of these.
    drawSizeHint(painter);
}

QColor LiveAnnotationCanvasView::accent(double alpha) const {
    return UiStyle::withOpacity(UiStyle::accentColor(this), alpha);
}

void LiveAnnotationCanvasView::strokeDashedRect(QPainter& painter, const QRectF& rect) const {
    painter.setPen(dashedPen(accent(chromeAlpha)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
}

void LiveAnnotationCanvasView::drawHandleDot(QPainter& painter, const QPointF& at) const {
    painter.setPen(QPen(accent(1), handleDotLineWidth));
    painter.setBrush(Qt::white);
    const double half = handleDotDiameter / 2;
    painter.drawEllipse(QRectF(at.x() - half, at.y() - half, handleDotDiameter, handleDotDiameter));
}

void LiveAnnotationCanvasView::drawMarquee(QPainter& painter, const QRectF& rect, const QColor& stroke,
                                           const QColor& fill) const {
    // Sizes of a point or less are a press, not a band.
    if (!(rect.width() > 1 || rect.height() > 1))
        return;
    painter.setPen(dashedPen(stroke));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    painter.fillRect(rect, fill);
}

void LiveAnnotationCanvasView::drawEraseMarquee(QPainter& painter) const {
    if (!eraseMarquee_)
        return;
    const QColor secondary = UiStyle::secondaryLabelColor(this);
    QColor fill = secondary;
    fill.setAlphaF(float(marqueeFillAlpha));
    drawMarquee(painter, *eraseMarquee_, secondary, fill);
}

void LiveAnnotationCanvasView::drawSelectionMarquee(QPainter& painter) const {
    if (const std::optional<QRectF> marquee = moves_.marqueeRect())
        drawMarquee(painter, *marquee, accent(chromeAlpha), accent(marqueeFillAlpha));
}

void LiveAnnotationCanvasView::drawSelectionChrome(QPainter& painter, const AnnotationElement& element,
                                                   bool withHandles) const {
    const Geometry& geometry = element.geometry;
    if (const QRectF* rect = geometry.asRect())
        strokeDashedRect(painter, rect->normalized().adjusted(-rectFrameOutset, -rectFrameOutset,
                                                              rectFrameOutset, rectFrameOutset));
    if (const QList<QPointF>* path = geometry.asPath()) {
        // A stroke shows where it starts and ends, and nothing else.
        if (!path->isEmpty()) {
            drawHandleDot(painter, path->first());
            drawHandleDot(painter, path->last());
        }
        return;
    }
    if (element.kind.is(AnnotationKind::Case::text))
        strokeDashedRect(painter, ElementBounds::visualBox(element).adjusted(
                                      -textFrameOutset, -textFrameOutset, textFrameOutset, textFrameOutset));
    if (withHandles) {
        for (const HandlePlacement& placement : liveHandles(element))
            if (!placement.handle.is(Handle::Case::cornerRadius))
                drawHandleDot(painter, placement.point);
    } else if (const Geometry::Segment* segment = geometry.asSegment()) {
        drawHandleDot(painter, segment->from);
        drawHandleDot(painter, segment->to);
    }
}

void LiveAnnotationCanvasView::drawTextFieldFrame(QPainter& painter) const {
    if (textField_.isNull() || editingBadgeRadius_)
        return;
    const QRectF field = textField_->frame();
    // Hugs the typed text rather than the wider field.
    const QRectF hug(field.x(), field.y(), std::min(textFieldHugWidth_, field.width()), field.height());
    strokeDashedRect(painter, hug.adjusted(-textFieldFrameOutset, -textFieldFrameOutset, textFieldFrameOutset,
                                           textFieldFrameOutset));
}
