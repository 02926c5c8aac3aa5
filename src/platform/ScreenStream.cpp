#include "platform/ScreenStream.h"

#include <cmath>

QRect ScreenStreamGeometry::pixelRect(const QRectF& sourceRect, const QRect& displayPixels, double scale) {
    const double edges[] = {sourceRect.left(), sourceRect.top(), sourceRect.right(), sourceRect.bottom()};
    if (!(scale > 0) || !std::isfinite(scale))
        return {};
    // X coordinates are 16-bit: anything past that range is no rectangle of the desktop.
    constexpr double limit = 32767;
    double pixels[4];
    for (int i = 0; i < 4; ++i) {
        const double value = edges[i] * scale;
        if (!std::isfinite(value) || std::abs(value) > limit)
            return {};
        pixels[i] = std::round(value);
    }
    const int left = displayPixels.x() + int(pixels[0]);
    const int top = displayPixels.y() + int(pixels[1]);
    const int width = std::max(1, int(pixels[2] - pixels[0]));
    const int height = std::max(1, int(pixels[3] - pixels[1]));
    return QRect(left, top, width, height);
}
