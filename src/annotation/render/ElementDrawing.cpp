#include "annotation/render/ElementDrawing.h"
#include "annotation/AnnotationImageDecodeCache.h"
#include "annotation/AnnotationMath.h"
#include "annotation/ElementBounds.h"
#include "annotation/ElementRotation.h"
#include "annotation/LeaderSupport.h"
#include "annotation/SegmentCurve.h"
#include "annotation/render/ElementDrawingParts.h"
#include "annotation/render/MosaicEngine.h"
#include <cmath>

using namespace AnnotationMath;
using Case = AnnotationKind::Case;

namespace ElementDrawing {
namespace Parts {

bool finitePositive(double value) {
    return std::isfinite(value) && value > 0;
}

QPen pen(const QColor& color, double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join,
         const QList<double>& dash) {
    QPen result(color, std::isfinite(width) ? std::max(width, 0.0) : 0.0, Qt::SolidLine, cap, join);
    if (dash.size() == 2) {
        // Qt counts dashes in pen widths; a zero-width pen is one device pixel wide.
        const double unit = result.widthF() > 0 ? result.widthF() : 1.0;
        result.setDashPattern({std::max(dash[0] / unit, 1e-3), std::max(dash[1] / unit, 1e-3)});
        result.setDashOffset(0);
    }
    return result;
}

std::optional<LayerCompositor::Shadow> shadowFor(const AnnotationStyle& style, double defaultBlur) {
    const ShadowMetrics metrics = shadowMetrics(style, defaultBlur);
    return LayerCompositor::Shadow{metrics.offset, metrics.blur, QColor::fromRgbF(0, 0, 0, 0.5)};
}

void drawPlainShape(QPainter& p, const AnnotationElement& element) {
    const AnnotationStyle& style = element.style;
    const QRectF r = standardized(regionRect(element));
    QPainterPath path;
    if (element.kind.is(Case::ellipse)) {
        path.addEllipse(r);
    } else if (style.cornerRadius > 0) {
        const double radius = std::min(style.cornerRadius, std::min(r.width(), r.height()) / 2);
        path.addRoundedRect(r, radius, radius);
    } else {
        path.addRect(r);
    }
    if (style.fillColor)
        p.fillPath(path, style.fillColor->toQColor());
    p.strokePath(path, pen(style.strokeColor.toQColor(), style.lineWidth, Qt::FlatCap, Qt::MiterJoin,
                           dashPattern(element)));
}

void drawFreehand(QPainter& p, const AnnotationElement& element) {
    const QList<QPointF>* points = element.geometry.asPath();
    if (!points || points->isEmpty())
        return;
    const QList<QPointF> samples = SegmentCurve::splineSamples(*points, 8);
    QPainterPath path(points->first());
    for (qsizetype i = 1; i < samples.size(); ++i)
        path.lineTo(samples[i]);
    if (samples.size() < 2)
        path.lineTo(points->first()); // a dot still shows its round cap
    p.strokePath(path, pen(element.style.strokeColor.toQColor(), element.style.lineWidth, Qt::RoundCap,
                           Qt::RoundJoin, dashPattern(element)));
}

void drawHighlighter(QPainter& p, const AnnotationElement& element, double opacity) {
    const QList<QPointF>* points = element.geometry.asPath();
    if (!points || points->isEmpty())
        return;
    QPainterPath path(points->first());
    for (qsizetype i = 1; i < points->size(); ++i)
        path.lineTo(points->at(i));
    if (points->size() < 2)
        path.lineTo(points->first());
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.setOpacity(0.4 * opacity);
    p.strokePath(path, pen(element.style.strokeColor.toQColor(), 3 * std::max(element.style.lineWidth, 1.0),
                           Qt::RoundCap, Qt::RoundJoin));
    p.restore();
}

void drawImage(QPainter& p, const AnnotationElement& element) {
    const AnnotationImage* image = element.kind.imagePayload();
    if (!image)
        return;
    const std::optional<QImage> decoded = AnnotationImageDecodeCache::imageFor(*image);
    if (!decoded || decoded->isNull())
        return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(standardized(regionRect(element)), *decoded);
    p.restore();
}

} // namespace Parts

QColor outlineColor(const RGBAColor& color) {
    const double luma = 0.299 * color.red + 0.587 * color.green + 0.114 * color.blue;
    return luma > 0.6 ? QColor::fromRgbF(0, 0, 0, 0.85f) : QColor::fromRgbF(1, 1, 1, 0.9f);
}

ShadowMetrics shadowMetrics(const AnnotationStyle& style, double defaultBlur) {
    QSizeF offset(0, -2);
    if (style.shadowOffset)
        offset = *style.shadowOffset;
    else if (style.shadowRadius)
        offset = QSizeF(0, -0.5 * *style.shadowRadius);
    return {offset, style.shadowRadius.value_or(defaultBlur)};
}

QRectF regionRect(const AnnotationElement& element) {
    const Geometry& g = element.geometry;
    if (const Geometry::Segment* s = g.asSegment())
        return QRectF(std::min(s->from.x(), s->to.x()), std::min(s->from.y(), s->to.y()),
                      std::abs(s->to.x() - s->from.x()), std::abs(s->to.y() - s->from.y()));
    if (const QRectF* r = g.asRect())
        return *r;
    if (const QPointF* point = g.asPoint())
        return QRectF(*point, QSizeF(0, 0));
    return g.boundingBox();
}

bool needsGroupCompositing(const AnnotationElement& element) {
    const AnnotationStyle& style = element.style;
    switch (element.kind.kind()) {
    case Case::text:
    case Case::stepBadge:
        return style.textOutline || style.leaderTip.has_value();
    case Case::watermark:
        return style.textOutline;
    case Case::translatedText:
    case Case::rectangle:
    case Case::ellipse:
        return style.fillColor.has_value();
    case Case::arrow:
    case Case::line:
        return style.outline;
    default:
        return false;
    }
}

namespace {

bool carriesElementShadow(const AnnotationElement& element) {
    return element.style.shadow && !element.kind.isRegionEffect() && !element.kind.is(Case::spotlight);
}

double opacityOf(const AnnotationStyle& style) {
    return std::isfinite(style.opacity) ? std::clamp(style.opacity, 0.0, 1.0) : 1.0;
}

} // namespace

bool drawsAsGroup(const AnnotationElement& element) {
    return needsGroupCompositing(element) && (opacityOf(element.style) < 1 || carriesElementShadow(element));
}

QList<double> dashPattern(const AnnotationElement& element) {
    const AnnotationStyle& style = element.style;
    if (!style.dashed)
        return {};
    const double dash = style.dashLength.value_or(element.defaultDashLength());
    const double gap = std::max(0.6 * dash, 2.0) * element.dashGapScale();
    if (!Parts::finitePositive(dash) || !Parts::finitePositive(gap))
        return {};
    return {dash, gap};
}

QTransform bodyRotation(const AnnotationElement& element) {
    const double degrees = element.style.rotation.value_or(0);
    if (degrees == 0 || !std::isfinite(degrees))
        return {};
    switch (element.kind.kind()) {
    case Case::text:
    case Case::stepBadge:
    case Case::image:
    case Case::translatedText:
    case Case::rectangle:
    case Case::ellipse:
    case Case::freehand:
    case Case::mosaic:
    case Case::blur:
    case Case::magnifier:
    case Case::spotlight:
        break;
    default:
        return {};
    }
    const QPointF c = element.geometry.asPoint() ? mid(LeaderSupport::bodyRect(element))
                                                 : mid(element.geometry.boundingBox());
    // y points down here, so a positive turn is clockwise on screen.
    QTransform t;
    t.translate(c.x(), c.y());
    t.rotate(degrees);
    t.translate(-c.x(), -c.y());
    return t;
}

QRectF paintBounds(const AnnotationElement& element, const QSizeF& canvasSize) {
    const AnnotationStyle& style = element.style;
    if (element.kind.is(Case::watermark))
        return QRectF(QPointF(0, 0), canvasSize);
    QRectF box = standardized(ElementBounds::visualBox(element));
    if (element.kind.is(Case::translatedText) || element.kind.is(Case::image) ||
        element.kind.isRegionEffect())
        box = standardized(regionRect(element));
    const auto finiteOr = [](double v, double fallback) { return std::isfinite(v) ? std::abs(v) : fallback; };
    const double margin = 3 * std::max(finiteOr(style.lineWidth, 1), 1.0) +
                          2 * finiteOr(style.outlineWidth.value_or(6), 6) +
                          2 * finiteOr(style.resolvedLeaderWidth(), 8) + finiteOr(style.fontSize, 0) + 24;
    box = grownBy(box, margin);
    if (!bodyRotation(element).isIdentity())
        box = bodyRotation(element).mapRect(box);
    return box;
}

void draw(QPainter& painter, const AnnotationElement& element, const QSizeF& canvasSize, MosaicEngine& mosaic,
          bool hideWatermarkCenterTile, bool hideStepBadgeNumber, bool hideTextGlyphs) {
    if (const TranslatedBlock* block = element.kind.blockPayload(); block && block->isHidden)
        return;
    const double opacity = opacityOf(element.style);
    const Case kind = element.kind.kind();
    if (kind == Case::spotlight)
        return;

    const auto paintKind = [&](QPainter& p) {
        switch (kind) {
        case Case::text:
            Parts::drawTextLeader(p, element);
            if (!hideTextGlyphs)
                Parts::drawTextGlyphs(p, element);
            break;
        case Case::stepBadge:
            Parts::drawStepBadge(p, *element.kind.textPayload(), element, hideStepBadgeNumber);
            break;
        case Case::watermark:
            Parts::drawWatermark(p, *element.kind.textPayload(), element, canvasSize,
                                 hideWatermarkCenterTile);
            break;
        case Case::image:
            Parts::drawImage(p, element);
            break;
        case Case::translatedText:
            Parts::drawTranslatedBlock(p, *element.kind.blockPayload(), element, hideTextGlyphs);
            break;
        case Case::arrow:
            Parts::drawArrow(p, element);
            break;
        case Case::line:
            Parts::strokeLine(p, element);
            break;
        case Case::rectangle:
        case Case::ellipse:
            Parts::drawPlainShape(p, element);
            break;
        case Case::freehand:
            Parts::drawFreehand(p, element);
            break;
        case Case::highlighter:
            Parts::drawHighlighter(p, element, p.opacity());
            break;
        case Case::mosaic:
        case Case::blur:
            Parts::drawCensorRegion(p, element, mosaic);
            break;
        case Case::magnifier:
            Parts::drawMagnifier(p, mosaic.baseImage(), element);
            break;
        case Case::spotlight:
            break;
        }
    };

    painter.save();
    painter.setOpacity(opacity);
    painter.setRenderHint(QPainter::Antialiasing);
    if (kind == Case::rectangle || kind == Case::ellipse || kind == Case::freehand || kind == Case::image)
        painter.setTransform(bodyRotation(element), true);
    const std::optional<LayerCompositor::Shadow> shadow =
        carriesElementShadow(element) ? Parts::shadowFor(element.style, 4) : std::nullopt;
    const QRectF bounds = (shadow || drawsAsGroup(element)) ? paintBounds(element, canvasSize) : QRectF();
    if (drawsAsGroup(element)) {
        // Inside the group everything is painted at full strength; the union takes
        // the opacity and casts one shadow.
        LayerCompositor::paintInLayer(painter, bounds, shadow, true, [&](QPainter& p) {
            p.setOpacity(1);
            paintKind(p);
        });
    } else {
        if (shadow)
            LayerCompositor::paintInLayer(painter, bounds, shadow, false, [&](QPainter& p) {
                p.setOpacity(1);
                paintKind(p);
            });
        paintKind(painter);
    }
    painter.restore();
}

} // namespace ElementDrawing
