#include "annotation/render/LeaderShape.h"
#include "annotation/AnnotationMath.h"
#include <algorithm>

using namespace AnnotationMath;

std::optional<LeaderShape> LeaderShape::make(const QPointF& from, const QPointF& to,
                                             const std::optional<QPointF>& control,
                                             const std::optional<QList<QPointF>>& spineOverride,
                                             double lineWidth) {
    LeaderShape shape;
    if (spineOverride) {
        if (spineOverride->size() < 2)
            return std::nullopt;
        shape.spine = *spineOverride;
    } else if (control) {
        shape.spine.reserve(49);
        for (int i = 0; i <= 48; ++i) {
            const double t = i / 48.0, u = 1 - t;
            shape.spine.append(from * (u * u) + *control * (2 * u * t) + to * (t * t));
        }
    } else {
        shape.spine = {from, to};
    }
    shape.shaftHalf = std::max(0.5 * lineWidth, 1.5);
    QList<double> cum{0};
    for (qsizetype i = 1; i < shape.spine.size(); ++i)
        cum.append(cum.last() + distance(shape.spine[i - 1], shape.spine[i]));
    const double total = cum.last();
    if (!(total > 1))
        return std::nullopt;
    const double headLen = std::min(0.6 * total, std::max(2.4 * lineWidth, 9.0));
    shape.headHalf = std::max(shape.shaftHalf + 2, 0.62 * headLen);
    const double baseDist = total - headLen;
    const qsizetype last = shape.spine.size() - 1;
    qsizetype j = 0;
    while (j + 1 < last && !(cum[j + 1] >= baseDist))
        ++j;
    const double t = std::clamp((baseDist - cum[j]) / std::max(cum[j + 1] - cum[j], 0.0001), 0.0, 1.0);
    shape.baseIndex = int(j);
    shape.base = shape.spine[j] + t * (shape.spine[j + 1] - shape.spine[j]);
    shape.tip = to;
    const QPointF d = shape.tip - shape.base;
    shape.headNormal = QPointF(-d.y(), d.x()) / std::max(length(d), 0.0001);
    return shape;
}

QPainterPath LeaderShape::headPath() const {
    QPainterPath head(base + headNormal * headHalf);
    head.lineTo(tip);
    head.lineTo(base - headNormal * headHalf);
    head.closeSubpath();
    return head;
}

QPainterPath LeaderShape::arrowPath() const {
    const qsizetype last = spine.size() - 1;
    QList<QPointF> left, right;
    for (qsizetype i = 0; i <= baseIndex; ++i) {
        const QPointF d = spine[std::min(i + 1, last)] - spine[std::max<qsizetype>(i - 1, 0)];
        const QPointF n = QPointF(-d.y(), d.x()) / std::max(length(d), 0.0001);
        left.append(spine[i] + n * shaftHalf);
        right.append(spine[i] - n * shaftHalf);
    }
    left.append(base + headNormal * shaftHalf);
    right.append(base - headNormal * shaftHalf);
    QPainterPath path(left.first());
    for (qsizetype i = 1; i < left.size(); ++i)
        path.lineTo(left[i]);
    path.lineTo(base + headNormal * headHalf);
    path.lineTo(tip);
    path.lineTo(base - headNormal * headHalf);
    for (qsizetype i = right.size() - 1; i >= 0; --i)
        path.lineTo(right[i]);
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    return path;
}

QList<double> LeaderShape::dashPattern(const std::optional<double>& dashLength) {
    const double dash = std::max(dashLength.value_or(36), 4.0);
    return {dash, 0.9 * dash};
}
