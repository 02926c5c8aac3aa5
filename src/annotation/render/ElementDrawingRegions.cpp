#include "annotation/AnnotationMath.h"
#include "annotation/ElementRotation.h"
#include "annotation/render/ElementDrawingParts.h"
#include "annotation/render/MosaicEngine.h"
#include <QPainterPathStroker>
#include <cmath>

using namespace AnnotationMath;
using Case = AnnotationKind::Case;

namespace ElementDrawing {
namespace {

QPainterPath roundedOrPlain(const QRectF& r, double cornerRadius) {
    QPainterPath path;
    const double radius = std::min(std::min(r.width(), r.height()) / 2, cornerRadius);
    if (radius > 0)
        path.addRoundedRect(r, radius, radius);
    else
        path.addRect(r);
    return path;
}

// The hole of a spotlight, also the shape its shadow and outline follow.
QPainterPath holePath(const AnnotationElement& element) {
    return bodyRotation(element).map(
        roundedOrPlain(standardized(regionRect(element)), element.style.cornerRadius));
}

double regionOutlineWidth(const AnnotationStyle& style) {
    return style.outlineWidth.value_or(style.lineWidth);
}

void clipToRegion(QPainter& p, const AnnotationElement& element) {
    const AnnotationStyle& style = element.style;
    if (const QRectF* rect = element.geometry.asRect()) {
        p.setClipPath(bodyRotation(element).map(roundedOrPlain(standardized(*rect), style.cornerRadius)),
                      Qt::IntersectClip);
        return;
    }
    const QList<QPointF>* points = element.geometry.asPath();
    if (points && points->size() >= 2) {
        QPainterPath stroke(ElementRotation::toWorld(points->first(), element));
        for (qsizetype i = 1; i < points->size(); ++i)
            stroke.lineTo(ElementRotation::toWorld(points->at(i), element));
        QPainterPathStroker stroker;
        double width = std::max({style.lineWidth, style.mosaicBlockSize, 24.0});
        stroker.setWidth(std::isfinite(width) ? width : 24.0);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        QPainterPath outline = stroker.createStroke(stroke);
        outline.setFillRule(Qt::WindingFill);
        p.setClipPath(outline, Qt::IntersectClip);
        return;
    }
    QPainterPath box;
    box.addRect(element.geometry.boundingBox());
    p.setClipPath(bodyRotation(element).map(box), Qt::IntersectClip);
}

// The region's own shadow: cast by its outline (grown by half the border when it has one).
void drawRegionShadow(QPainter& p, const AnnotationElement& element) {
    const AnnotationStyle& style = element.style;
    if (!style.shadow)
        return;
    const double e = style.textOutline ? regionOutlineWidth(style) / 2 : 0;
    const std::optional<QPainterPath> shape = regionOutlinePath(element, std::isfinite(e) ? e : 0);
    if (!shape)
        return;
    LayerCompositor::paintInLayer(p, shape->boundingRect(), Parts::shadowFor(style, 5), true,
                                  [&](QPainter& layer) { layer.fillPath(*shape, Qt::black); });
}

void strokeRegionOutline(QPainter& p, const AnnotationElement& element) {
    if (!element.style.textOutline)
        return;
    if (const std::optional<QPainterPath> outline = regionOutlinePath(element, 0))
        p.strokePath(*outline, Parts::pen(element.style.strokeColor.toQColor(),
                                          regionOutlineWidth(element.style), Qt::FlatCap, Qt::MiterJoin));
}

} // namespace

std::optional<QPainterPath> regionOutlinePath(const AnnotationElement& element, double margin) {
    const QRectF* rect = element.geometry.asRect();
    if (!rect)
        return std::nullopt;
    const QRectF plain = standardized(*rect);
    const QRectF r = grownBy(plain, margin);
    const double b = std::min(std::min(plain.width(), plain.height()) / 2, element.style.cornerRadius);
    QPainterPath path;
    if (b > 0)
        path.addRoundedRect(r, margin + b, margin + b);
    else
        path.addRect(r);
    return bodyRotation(element).map(path);
}

namespace Parts {

void drawCensorRegion(QPainter& p, const AnnotationElement& element, MosaicEngine& mosaic) {
    p.save();
    clipToRegion(p, element);
    // Base pixels the clip lets through, a pixel wider for its anti-aliased edge. Under a
    // transform that moves pixels off the grid the whole filtered image is sampled.
    const QTransform transform = p.deviceTransform();
    const bool onGrid = transform.type() <= QTransform::TxTranslate &&
                        transform.dx() == std::round(transform.dx()) &&
                        transform.dy() == std::round(transform.dy());
    // Cut to the base first: a region far outside it stays within whole-pixel range.
    const QRectF clip = p.clipBoundingRect().intersected(QRectF(mosaic.extent()).adjusted(-2, -2, 2, 2));
    const QRect area = onGrid && std::isfinite(clip.width()) && std::isfinite(clip.height())
                           ? clip.toAlignedRect().adjusted(-1, -1, 1, 1)
                           : mosaic.extent();
    const std::optional<MosaicEngine::Patch> effect =
        element.kind.is(Case::mosaic) ? mosaic.pixelated(element.style.mosaicBlockSize, area)
                                      : mosaic.blurred(element.style.blurRadius, area);
    p.restore();
    if (!effect)
        return;
    drawRegionShadow(p, element);
    p.save();
    clipToRegion(p, element);
    p.drawImage(QPointF(effect->origin), effect->image);
    p.restore();
    strokeRegionOutline(p, element);
}

void drawMagnifier(QPainter& p, const QImage& base, const AnnotationElement& element) {
    const AnnotationStyle& style = element.style;
    drawRegionShadow(p, element);
    p.save();
    clipToRegion(p, element);
    const double zoom = std::max(style.magnifierZoom.value_or(4), 1.0);
    const QPointF c = mid(standardized(regionRect(element)));
    const QSizeF o = style.magnifierOffset.value_or(QSizeF(0, 0));
    p.translate(c);
    p.scale(zoom, zoom);
    p.translate(-(c.x() + o.width()), -(c.y() + o.height()));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QPointF(0, 0), base);
    p.restore();
    strokeRegionOutline(p, element);
}

} // namespace Parts

void drawSpotlights(QPainter& painter, const QList<AnnotationElement>& spotlights, const QSizeF& canvasSize) {
    if (spotlights.isEmpty())
        return;
    const AnnotationStyle& first = spotlights.first().style;
    const QColor veil = first.fillColor ? first.fillColor->toQColor() : QColor::fromRgbF(0, 0, 0, 0.5);
    const QRectF canvas(QPointF(0, 0), canvasSize);

    QPainterPath holes;
    holes.setFillRule(Qt::WindingFill);
    for (const AnnotationElement& spotlight : spotlights)
        holes.addPath(holePath(spotlight));
    QPainterPath veilPath;
    veilPath.addRect(canvas);
    veilPath = veilPath.subtracted(holes.simplified());

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(1); // the veil's strength is its colour's alpha alone
    painter.fillPath(veilPath, veil);
    for (const AnnotationElement& spotlight : spotlights) {
        const AnnotationStyle& style = spotlight.style;
        if (!spotlight.geometry.asRect() || !(style.shadow || style.textOutline))
            continue;
        const QPainterPath hole = holePath(spotlight);
        if (style.shadow) {
            painter.save();
            QPainterPath outside;
            outside.addRect(canvas);
            outside.addPath(hole);
            outside.setFillRule(Qt::OddEvenFill);
            painter.setClipPath(outside, Qt::IntersectClip);
            LayerCompositor::paintInLayer(painter, hole.boundingRect(), Parts::shadowFor(style, 5), false,
                                          [&](QPainter& layer) { layer.fillPath(hole, Qt::black); });
            painter.restore();
        }
        if (style.textOutline)
            painter.strokePath(hole, Parts::pen(style.strokeColor.toQColor(), regionOutlineWidth(style),
                                                Qt::FlatCap, Qt::MiterJoin));
    }
    painter.restore();
}

} // namespace ElementDrawing
