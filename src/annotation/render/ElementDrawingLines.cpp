#include "annotation/AnnotationMath.h"
#include "annotation/SegmentCurve.h"
#include "annotation/render/ElementDrawingParts.h"
#include <cmath>

using namespace AnnotationMath;

namespace ElementDrawing::Parts {
namespace {

bool hasMidPoints(const AnnotationStyle& style) {
    return style.midPoints && !style.midPoints->isEmpty();
}

// Outline width beside a line or arrow: from the style, at least 0.5, else from the width.
double outlineWidthBeside(const AnnotationStyle& style) {
    return style.outlineWidth ? std::max(*style.outlineWidth, 0.5) : std::max(0.25 * style.lineWidth, 2.0);
}

QPointF normalBetween(const QPointF& prev, const QPointF& next) {
    const QPointF d = next - prev;
    return QPointF(-d.y(), d.x()) / std::max(length(d), 0.001);
}

} // namespace

void strokeLine(QPainter& p, const AnnotationElement& element) {
    const Geometry::Segment* s = element.geometry.asSegment();
    if (!s)
        return;
    const AnnotationStyle& style = element.style;
    QPainterPath path(s->from);
    if (hasMidPoints(style)) {
        const QList<QPointF> spine = SegmentCurve::spine(s->from, s->to, style, 24);
        for (qsizetype i = 1; i < spine.size(); ++i)
            path.lineTo(spine[i]);
    } else if (style.curvature == 0) {
        path.lineTo(s->to);
    } else {
        path.quadTo(SegmentCurve::control(s->from, s->to, style.curvature), s->to);
    }
    const QList<double> dash = dashPattern(element);
    if (style.outline)
        p.strokePath(path,
                     pen(outlineColor(style.strokeColor), style.lineWidth + 2 * outlineWidthBeside(style),
                         Qt::RoundCap, Qt::RoundJoin, dash));
    p.strokePath(path, pen(style.strokeColor.toQColor(), style.lineWidth, Qt::RoundCap, Qt::RoundJoin, dash));
}

void drawArrow(QPainter& p, const AnnotationElement& element) {
    const Geometry::Segment* s = element.geometry.asSegment();
    if (!s)
        return;
    const AnnotationStyle& style = element.style;
    const bool routed = hasMidPoints(style);
    const QPointF a = s->from, b = s->to;
    const QPointF control = style.curvature != 0 ? SegmentCurve::control(a, b, style.curvature) : (a + b) / 2;
    QList<QPointF> spine;
    if (routed) {
        spine = SegmentCurve::spine(a, b, style, 24);
    } else {
        spine.reserve(65);
        for (int i = 0; i <= 64; ++i) {
            const double t = i / 64.0, u = 1 - t;
            spine.append(a * (u * u) + control * (2 * u * t) + b * (t * t));
        }
    }
    if (spine.size() < 2)
        return;
    QList<double> cum{0};
    for (qsizetype i = 1; i < spine.size(); ++i)
        cum.append(cum.last() + distance(spine[i - 1], spine[i]));
    const double total = cum.last();
    if (!(total > 3))
        return;

    const double w = style.lineWidth;
    const double w1 = std::max(w, 1.0);
    const double full = std::max(12.0, 4.2 * w1);
    const double headLen = std::min(0.45 * total, full);
    const double wEff = w1 * (headLen / full);
    const double tailHalf = std::max(0.3 * wEff, 0.75);
    const double baseHalf = std::max(0.75 * wEff, 1.5);
    const double headHalf = headLen / 2;

    const double baseDist = total - headLen;
    const qsizetype last = spine.size() - 1;
    qsizetype j = std::min<qsizetype>(1, last - 1);
    while (j + 1 < last && !(cum[j + 1] > baseDist))
        ++j;
    const double t = std::clamp((baseDist - cum[j]) / std::max(cum[j + 1] - cum[j], 0.001), 0.0, 1.0);
    const QPointF base = spine[j] + t * (spine[j + 1] - spine[j]);
    const QPointF tip = spine[last];
    const QPointF n = normalBetween(base, tip);

    const QColor fill = style.strokeColor.toQColor();
    const QColor outline = outlineColor(style.strokeColor);
    const double ow = style.outlineWidth ? std::max(*style.outlineWidth, 0.5) : std::max(0.25 * w, 2.0);

    if (!style.dashed) {
        QList<QPointF> left, right;
        for (qsizetype i = 0; i <= j; ++i) {
            const QPointF ni =
                normalBetween(spine[std::max<qsizetype>(i - 1, 0)], spine[std::min(i + 1, last)]);
            const double h = tailHalf + (cum[i] / std::max(baseDist, 1.0)) * (baseHalf - tailHalf);
            left.append(spine[i] + ni * h);
            right.append(spine[i] - ni * h);
        }
        left.append(base + n * baseHalf);
        right.append(base - n * baseHalf);
        QPainterPath path(left.first());
        for (qsizetype i = 1; i < left.size(); ++i)
            path.lineTo(left[i]);
        path.lineTo(base + n * headHalf);
        path.lineTo(tip);
        path.lineTo(base - n * headHalf);
        for (qsizetype i = right.size() - 1; i >= 0; --i)
            path.lineTo(right[i]);
        // The round tail: half a circle behind the start, from the right side round to the left.
        const QPointF n0 = normalBetween(spine[0], spine[1]);
        const QPointF d0(n0.y(), -n0.x());
        constexpr int capSteps = 16;
        for (int k = 1; k < capSteps; ++k) {
            const double phi = -M_PI / 2 - M_PI * k / capSteps;
            path.lineTo(spine[0] + tailHalf * (std::cos(phi) * d0 + std::sin(phi) * n0));
        }
        path.closeSubpath();
        path.setFillRule(Qt::WindingFill);
        if (style.outline)
            p.strokePath(path, pen(outline, 2 * ow, Qt::FlatCap, Qt::RoundJoin));
        p.fillPath(path, fill);
        return;
    }

    QPainterPath shaft(a);
    if (!routed) {
        shaft.quadTo(a + (control - a) * (baseDist / total), base);
    } else {
        for (qsizetype i = 1; i <= j; ++i)
            shaft.lineTo(spine[i]);
        shaft.lineTo(base);
    }
    QPainterPath head(base + n * headHalf);
    head.lineTo(tip);
    head.lineTo(base - n * headHalf);
    head.closeSubpath();
    const QList<double> dash = dashPattern(element);
    if (style.outline) {
        p.strokePath(shaft, pen(outline, wEff + 2 * ow, Qt::RoundCap, Qt::RoundJoin, dash));
        p.strokePath(head, pen(outline, 2 * ow, Qt::RoundCap, Qt::RoundJoin));
    }
    p.strokePath(shaft, pen(fill, wEff, Qt::RoundCap, Qt::MiterJoin, dash));
    p.fillPath(head, fill);
}

} // namespace ElementDrawing::Parts
