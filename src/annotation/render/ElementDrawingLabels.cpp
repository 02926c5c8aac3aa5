#include "annotation/AnnotationMath.h"
#include "annotation/LeaderSupport.h"
#include "annotation/SegmentCurve.h"
#include "annotation/TextMeasuring.h"
#include "annotation/render/ElementDrawingParts.h"
#include "annotation/render/LeaderShape.h"
#include "annotation/render/StepBadgeLabel.h"
#include "annotation/render/TextGlyphs.h"
#include <QHash>
#include <QMutex>
#include <QPainterPathStroker>
#include <cmath>

using namespace AnnotationMath;

namespace ElementDrawing::Parts {
namespace {

// The leader from `start` to the style's tip: routed, bent or straight.
std::optional<LeaderShape> routeLeader(const AnnotationStyle& style, const QPointF& start) {
    const QPointF tip = *style.leaderTip;
    const double lw = style.resolvedLeaderWidth();
    if (style.midPoints && !style.midPoints->isEmpty()) {
        QList<QPointF> chain{start};
        chain.append(*style.midPoints);
        chain.append(tip);
        return LeaderShape::make(start, tip, std::nullopt, SegmentCurve::splineSamples(chain, 12), lw);
    }
    if (style.curvature == 0)
        return LeaderShape::make(start, tip, std::nullopt, std::nullopt, lw);
    return LeaderShape::make(start, tip, SegmentCurve::control(start, tip, style.curvature), std::nullopt,
                             lw);
}

void drawDashedLeader(QPainter& p, const AnnotationStyle& style, const LeaderShape& shape) {
    const double lw = style.resolvedLeaderWidth();
    QPainterPath shaft(shape.spine.first());
    for (int i = 1; i <= shape.baseIndex; ++i)
        shaft.lineTo(shape.spine[i]);
    shaft.lineTo(shape.base);
    const QPainterPath head = shape.headPath();
    const QList<double> dash = shape.dashPattern(style.dashLength);
    if (style.textOutline) {
        const double ow = std::max(0.25 * lw, 2.0);
        const QColor outline = outlineColor(style.strokeColor);
        p.strokePath(shaft, pen(outline, lw + 2 * ow, Qt::RoundCap, Qt::RoundJoin, dash));
        p.strokePath(head, pen(outline, 2 * ow, Qt::RoundCap, Qt::RoundJoin));
    }
    p.strokePath(shaft, pen(style.strokeColor.toQColor(), lw, Qt::RoundCap, Qt::MiterJoin, dash));
    p.fillPath(head, style.strokeColor.toQColor());
}

bool isEmptyOrNonFinite(double v) {
    return !std::isfinite(v) || v <= 0;
}

} // namespace

void drawTextLeader(QPainter& p, const AnnotationElement& element) {
    const AnnotationStyle& style = element.style;
    if (!style.leaderTip)
        return;
    const std::optional<QPointF> start = LeaderSupport::leaderStart(element);
    if (!start)
        return;
    const std::optional<LeaderShape> shape = routeLeader(style, *start);
    if (!shape)
        return;
    if (style.dashed) {
        drawDashedLeader(p, style, *shape);
        return;
    }
    const QPainterPath path = shape->arrowPath();
    if (style.textOutline) {
        const double ow = style.outlineWidth.value_or(std::max(0.3 * style.resolvedLeaderWidth(), 2.0));
        p.strokePath(path, pen(outlineColor(style.strokeColor), 2 * ow, Qt::RoundCap, Qt::RoundJoin));
    }
    p.fillPath(path, style.strokeColor.toQColor());
}

namespace {

// A text element's glyphs and the outline traced around them. Tracing a round-joined
// outline around glyph curves is most of what a text costs to draw, and a canvas draws
// every text on each repaint, so recent shapes are kept.
struct TextShape {
    QPainterPath glyphs;
    QPainterPath outline;
    // Held so that no other measuring can take its address while the key names it.
    std::shared_ptr<const TextMeasuring> measuring;
};

struct TextShapeKey {
    QString text;
    double fontSize;
    QPointF anchor;
    double outlineWidth; // 0: no outline
    const TextMeasuring* measuring;
    friend bool operator==(const TextShapeKey&, const TextShapeKey&) = default;
};

size_t qHash(const TextShapeKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.text, key.fontSize, key.anchor.x(), key.anchor.y(), key.outlineWidth,
                      quintptr(key.measuring));
}

TextShape makeTextShape(const TextShapeKey& key, const std::shared_ptr<const TextMeasuring>& measuring) {
    TextShape shape;
    shape.measuring = measuring;
    const double ascent = measuring->ascent(key.fontSize);
    const double lh = measuring->lineHeight(key.fontSize) * (1 + textLineGapRatio);
    const QStringList lines = key.text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i)
        shape.glyphs.addPath(TextGlyphs::linePath(lines[i], key.fontSize, false,
                                                  QPointF(key.anchor.x(), key.anchor.y() + ascent + i * lh)));
    if (key.outlineWidth > 0) {
        QPainterPathStroker stroker;
        stroker.setWidth(key.outlineWidth);
        stroker.setCapStyle(Qt::FlatCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        shape.outline = stroker.createStroke(shape.glyphs);
    }
    return shape;
}

TextShape textShape(const TextShapeKey& key, const std::shared_ptr<const TextMeasuring>& measuring) {
    static QMutex mutex;
    static QHash<TextShapeKey, TextShape> cache;
    constexpr qsizetype capacity = 256;
    {
        QMutexLocker lock(&mutex);
        if (const auto it = cache.constFind(key); it != cache.constEnd())
            return *it;
    }
    TextShape shape = makeTextShape(key, measuring);
    QMutexLocker lock(&mutex);
    // Dropping everything at the cap keeps the cache simple; a redraw refills it at once.
    if (cache.size() >= capacity)
        cache.clear();
    cache.insert(key, shape);
    return shape;
}

} // namespace

void drawTextGlyphs(QPainter& p, const AnnotationElement& element) {
    const AnnotationStyle& style = element.style;
    const QString* text = element.kind.textPayload();
    if (!text || text->isEmpty() || isEmptyOrNonFinite(style.fontSize))
        return;
    const QPointF a =
        element.geometry.asPoint() ? *element.geometry.asPoint() : mid(element.geometry.boundingBox());
    const std::shared_ptr<const TextMeasuring> measuring = TextMeasuring::current();
    const double outlineWidth = style.textOutline ? style.outlineWidth.value_or(6) : 0;
    const TextShape shape = textShape(
        TextShapeKey{*text, style.fontSize, a, std::isfinite(outlineWidth) ? std::max(outlineWidth, 0.0) : 0,
                     measuring.get()},
        measuring);
    p.save();
    p.setTransform(bodyRotation(element), true);
    if (style.textOutline)
        p.fillPath(shape.outline, outlineColor(style.strokeColor));
    p.fillPath(shape.glyphs, style.strokeColor.toQColor());
    p.restore();
}

void drawStepBadge(QPainter& p, const QString& label, const AnnotationElement& element, bool hideNumber) {
    const AnnotationStyle& style = element.style;
    const QPointF c =
        element.geometry.asPoint() ? *element.geometry.asPoint() : mid(element.geometry.boundingBox());
    const double r = std::isfinite(style.fontSize) ? std::max(style.fontSize, 12.0) : 12.0;
    QPainterPath circle;
    circle.addEllipse(c, r, r);

    std::optional<QPainterPath> leader;
    if (style.leaderTip && distance(*style.leaderTip, c) > 1) {
        QPointF start = LeaderSupport::leaderStart(element).value_or(c);
        const double dist = distance(start, c);
        if (dist > 0.001) {
            const double m = style.leaderWidth ? std::max(*style.leaderWidth, 1.0) : 8.0;
            start += (c - start) * (std::min(dist, m) / dist);
        }
        if (const std::optional<LeaderShape> shape = routeLeader(style, start)) {
            if (style.dashed)
                drawDashedLeader(p, style, *shape);
            else
                leader = shape->arrowPath();
        }
    }

    const QColor fill = style.strokeColor.toQColor();
    if (style.textOutline) {
        const double ow = style.outlineWidth.value_or(std::max(r / 10, 2.0));
        const QColor outline = outlineColor(style.strokeColor);
        if (leader) {
            const QPen wide = pen(outline, 2 * ow, Qt::RoundCap, Qt::RoundJoin);
            p.strokePath(*leader, wide);
            p.strokePath(circle, wide);
            p.fillPath(*leader, fill);
            p.fillPath(circle, fill);
        } else {
            p.fillPath(circle, fill);
            p.strokePath(circle, pen(outline, ow, Qt::FlatCap, Qt::MiterJoin));
        }
    } else {
        if (leader)
            p.fillPath(*leader, fill);
        p.fillPath(circle, fill);
    }

    if (hideNumber || label.isEmpty())
        return;
    const double size = StepBadgeLabel::fittedFontSize(label, r);
    const std::shared_ptr<const TextMeasuring> measuring = TextMeasuring::current();
    const double ascent = measuring->ascent(size);
    const double lh = measuring->lineHeight(size);
    const RGBAColor& sc = style.strokeColor;
    const bool light = 0.299 * sc.red + 0.587 * sc.green + 0.114 * sc.blue > 0.6;
    const QStringList lines = label.split(u'\n');
    // Centred vertically: the block's top lies half its height above the centre.
    const double top = c.y() - lines.size() * lh / 2;
    QPainterPath glyphs;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double w = measuring->boldLineWidth(lines[i], size);
        glyphs.addPath(
            TextGlyphs::linePath(lines[i], size, true, QPointF(c.x() - w / 2, top + ascent + i * lh)));
    }
    p.save();
    p.setTransform(bodyRotation(element), true);
    p.fillPath(glyphs, light ? Qt::black : Qt::white);
    p.restore();
}

} // namespace ElementDrawing::Parts
