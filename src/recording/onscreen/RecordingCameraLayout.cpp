#include "recording/onscreen/RecordingCameraLayout.h"

#include "recording/onscreen/RecordingCameraOptions.h"

#include <algorithm>
#include <cmath>

namespace RecordingCameraLayout {
namespace {

// Room to move the box along an axis: the region less the box and both gaps.
double travel(double regionExtent, double boxExtent) {
    return std::max(regionExtent - boxExtent - 2 * inset, 0.0);
}

double snap(double value, double travel) {
    if (travel <= 0)
        return 0;
    const double threshold = snapThreshold / travel;
    for (const double anchor : {0.0, 0.5, 1.0})
        if (std::abs(value - anchor) <= threshold)
            return anchor;
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

double maximumSide(RecordingCameraShape shape, const QSizeF& region) {
    const double gaps = 2 * (inset + shadowPadding);
    double heightLimit =
        std::min(std::max(region.height() - gaps, 0.0), region.height() * maximumRegionFraction);
    if (shape == RecordingCameraShape::wide || shape == RecordingCameraShape::classic)
        heightLimit /= RecordingCameraShapes::aspectRatio(shape);
    const double widthLimit =
        std::min(std::max(region.width() - gaps, 0.0), region.width() * maximumRegionFraction);
    return std::min(heightLimit, widthLimit);
}

std::optional<QSizeF> contentSize(RecordingCameraShape shape, double preferred, const QSizeF& region) {
    const double side = std::min(maximumSide(shape, region), preferred);
    if (!(side >= minimumSide))
        return std::nullopt;
    return QSizeF(std::round(side), std::round(side * RecordingCameraShapes::aspectRatio(shape)));
}

std::optional<double> clampedSide(double side, RecordingCameraShape shape, const QSizeF& region) {
    const double maximum = maximumSide(shape, region);
    if (maximum < minimumSide)
        return std::nullopt;
    return std::round(std::clamp(side, minimumSide, maximum));
}

QSizeF boxSize(const QSizeF& content) {
    return {content.width() + 2 * shadowPadding, content.height() + 2 * shadowPadding};
}

QRectF frame(const QPointF& relative, const QSizeF& box, const QRectF& region) {
    const double x =
        region.x() + inset + std::clamp(relative.x(), 0.0, 1.0) * travel(region.width(), box.width());
    const double y =
        region.y() + inset + std::clamp(relative.y(), 0.0, 1.0) * travel(region.height(), box.height());
    return {std::round(x), std::round(y), box.width(), box.height()};
}

QPointF relativeForBoxOrigin(const QPointF& origin, const QSizeF& box, const QRectF& region) {
    const double travelX = travel(region.width(), box.width());
    const double travelY = travel(region.height(), box.height());
    const double x = travelX > 0 ? (origin.x() - region.x() - inset) / travelX : 0;
    const double y = travelY > 0 ? (origin.y() - region.y() - inset) / travelY : 0;
    return {std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0)};
}

QPointF snapped(const QPointF& relative, const QSizeF& box, const QRectF& region) {
    return {snap(relative.x(), travel(region.width(), box.width())),
            snap(relative.y(), travel(region.height(), box.height()))};
}

} // namespace RecordingCameraLayout
