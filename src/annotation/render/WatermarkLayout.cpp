#include "annotation/render/WatermarkLayout.h"
#include "annotation/AnnotationMath.h"
#include "annotation/ElementBounds.h"
#include <cmath>

namespace WatermarkLayout {
namespace {

QPointF turned(const QPointF& anchor, double u, double v, double theta) {
    return {anchor.x() + u * std::cos(theta) - v * std::sin(theta),
            anchor.y() + u * std::sin(theta) + v * std::cos(theta)};
}

} // namespace

QPointF anchor(const QSizeF& canvas, const QSizeF& offset) {
    return {canvas.width() / 2 + offset.width(), canvas.height() / 2 + offset.height()};
}

QSizeF tileSize(const QString& text, double fontSize) {
    return ElementBounds::textSize(text.isEmpty() ? QStringLiteral(" ") : text, fontSize);
}

QList<QPointF> tileCenters(const QString& text, double fontSize, double angleDegrees, double spacing,
                           const QSizeF& offset, const QSizeF& canvas) {
    if (!(canvas.width() > 0) || !(canvas.height() > 0))
        return {};
    const QSizeF size = tileSize(text, fontSize);
    const double gap = 3 * fontSize * std::max(spacing, 0.1);
    const double columnStep = std::max(size.width() + gap, 1.0);
    const double rowStep = std::max(size.height() + gap, 1.0);
    const QPointF a = anchor(canvas, offset);
    double reach = 0;
    for (const QPointF& corner : {QPointF(0, 0), QPointF(canvas.width(), 0), QPointF(0, canvas.height()),
                                  QPointF(canvas.width(), canvas.height())})
        reach = std::max(reach, AnnotationMath::distance(a, corner));
    const double columnsReach = std::ceil(reach / columnStep) + 2;
    const double rowsReach = std::ceil(reach / rowStep) + 1;
    if (!std::isfinite(columnsReach) || !std::isfinite(rowsReach) ||
        (2 * columnsReach + 1) * (2 * rowsReach + 1) > double(maximumTileCount))
        return {};
    const int columns = int(columnsReach);
    const int rows = int(rowsReach);
    const double theta = AnnotationMath::degreesToRadians(angleDegrees);
    QList<QPointF> centers;
    centers.reserve(qsizetype(2 * columns + 1) * (2 * rows + 1));
    for (int j = -rows; j <= rows; ++j) {
        const double shift = (j % 2 != 0) ? columnStep / 2 : 0;
        for (int i = -columns; i <= columns; ++i)
            centers.append(turned(a, i * columnStep + shift, j * rowStep, theta));
    }
    return centers;
}

QList<QPointF> centerTileCorners(const QString& text, double fontSize, double angleDegrees,
                                 const QSizeF& offset, const QSizeF& canvas) {
    const QSizeF size = tileSize(text, fontSize);
    const double hw = size.width() / 2, hh = size.height() / 2;
    const QPointF a = anchor(canvas, offset);
    const double theta = AnnotationMath::degreesToRadians(angleDegrees);
    return {turned(a, -hw, -hh, theta), turned(a, hw, -hh, theta), turned(a, hw, hh, theta),
            turned(a, -hw, hh, theta)};
}

bool centerTileHitTest(const QString& text, double fontSize, double angleDegrees, const QSizeF& offset,
                       const QSizeF& canvas, const QPointF& point, double tolerance) {
    if (text.isEmpty() || !(canvas.width() > 0) || !(canvas.height() > 0))
        return false;
    const QSizeF size = tileSize(text, fontSize);
    const QPointF d = point - anchor(canvas, offset);
    const double theta = AnnotationMath::degreesToRadians(angleDegrees);
    const double u = std::cos(theta) * d.x() + std::sin(theta) * d.y();
    const double v = std::cos(theta) * d.y() - std::sin(theta) * d.x();
    return std::abs(u) <= size.width() / 2 + tolerance && std::abs(v) <= size.height() / 2 + tolerance;
}

} // namespace WatermarkLayout
