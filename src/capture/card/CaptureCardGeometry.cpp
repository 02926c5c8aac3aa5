#include "capture/card/CaptureCardGeometry.h"

#include <algorithm>
#include <cmath>

QString CaptureCardCorners::titleKey(CaptureCardCorner corner) {
    return QStringLiteral("card.corner.") + toRawValue(corner);
}

bool CaptureCardCorners::isRight(CaptureCardCorner corner) {
    return corner == CaptureCardCorner::bottomRight || corner == CaptureCardCorner::topRight;
}

bool CaptureCardCorners::isBottom(CaptureCardCorner corner) {
    return corner == CaptureCardCorner::bottomRight || corner == CaptureCardCorner::bottomLeft;
}

double CaptureCardCorners::outwardX(CaptureCardCorner corner) {
    return isRight(corner) ? 1 : -1;
}

double CaptureCardCorners::slideInDX(CaptureCardCorner corner) {
    return 24 * outwardX(corner);
}

QPointF CaptureCardCorners::origin(CaptureCardCorner corner, const QSizeF& size, const QRectF& frame,
                                   double inset) {
    const double x = isRight(corner) ? frame.right() - size.width() - inset : frame.left() + inset;
    // QRectF's top is the smaller y: the bottom edge in y-up coordinates.
    const double y = isBottom(corner) ? frame.top() + inset : frame.bottom() - size.height() - inset;
    return {x, y};
}

double CaptureCardMetrics::actionRowWidth(int count) {
    if (count < 1)
        return 0;
    return count * actionButtonSide + (count - 1) * actionRowSpacing;
}

CaptureCardDragMode CaptureCardDrag::mode(const QSizeF& translation, CaptureCardCorner corner) {
    const double dx = translation.width();
    const bool sideways = std::abs(dx) > horizontalBias * std::abs(translation.height());
    const bool outward = CaptureCardCorners::isRight(corner) ? dx > 0 : dx < 0;
    return sideways && outward ? CaptureCardDragMode::dismiss : CaptureCardDragMode::file;
}

double CaptureCardDrag::railOffset(double travel, CaptureCardCorner corner) {
    if (CaptureCardCorners::isRight(corner))
        return travel >= 0 ? travel : 0;
    return travel <= 0 ? travel : 0;
}

double CaptureCardDrag::opacity(double offset) {
    return 1 - 0.65 * std::min(std::abs(offset) / dismissDistance, 1.0);
}

bool CaptureCardDrag::commits(double offset, double velocity, CaptureCardCorner corner) {
    if (std::abs(offset) >= dismissDistance)
        return true;
    const bool fling =
        CaptureCardCorners::isRight(corner) ? velocity >= flingVelocity : velocity <= -flingVelocity;
    return fling && std::abs(offset) >= flingMinimumTravel;
}

double CaptureCardDrag::escapeDuration(double velocity) {
    const double speed = std::abs(velocity);
    if (speed <= flingVelocity)
        return 0.22;
    return 0.22 - 0.13 * (std::min(speed, 4000.0) - 1000) / 3000;
}

double CaptureCardDrag::releaseVelocity(double smoothed, double secondsSinceMotion) {
    return secondsSinceMotion > flingStaleness ? 0 : smoothed;
}

bool CaptureCardDrag::revertsToFileDrag(double travel, CaptureCardCorner corner) {
    return travel * CaptureCardCorners::outwardX(corner) <= -revertToFileMargin;
}

std::optional<QRectF> captureStackFrame(std::optional<QRectF> stackScreen, std::optional<QRectF> survivor,
                                        std::optional<QRectF> fallback) {
    if (stackScreen)
        return stackScreen;
    if (survivor)
        return survivor;
    return fallback;
}
