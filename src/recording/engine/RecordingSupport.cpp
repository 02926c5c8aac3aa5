#include "recording/engine/RecordingSupport.h"

#include <climits>
#include <cmath>

namespace {

// max(low, min(high, value)), the lower bound last; a bound that is NaN is skipped.
double kept(double value, double low, double high) {
    if (!std::isnan(high) && high < value)
        value = high;
    if (!std::isnan(low) && value < low)
        value = low;
    return value;
}

} // namespace

QRectF RecordingGeometry::sourceRect(const QRectF& globalRect, const QRectF& screenFrame) {
    return {globalRect.left() - screenFrame.left(), screenFrame.bottom() - globalRect.bottom(),
            globalRect.width(), globalRect.height()};
}

int RecordingGeometry::evenPixels(double points, double scale) {
    const double product = std::round(points * scale);
    // !(x >= 2) also takes NaN.
    if (!(product >= 2))
        return 2;
    if (product >= double(INT_MAX))
        return INT_MAX - 1;
    return int(product) & ~1;
}

QRectF RecordingGeometry::movedRegion(const QRectF& from, const QSizeF& by, const QRectF& within) {
    const double dx = std::isfinite(by.width()) ? by.width() : 0.0;
    const double dy = std::isfinite(by.height()) ? by.height() : 0.0;
    const double nx = std::round(from.left() + dx);
    const double ny = std::round(from.top() + dy);
    const double x = kept(nx, within.left(), within.right() - from.width());
    const double y = kept(ny, within.top(), within.bottom() - from.height());
    return {x, y, from.width(), from.height()};
}

qint64 RecordingVideo::bitrate(int width, int height, int fps) {
    const double v = double(width) * double(height) * double(fps) * 0.2;
    if (v <= 3'000'000)
        return 3'000'000;
    if (v > 60'000'000)
        return 60'000'000;
    return qint64(v);
}
