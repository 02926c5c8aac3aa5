#include "recording/onscreen/RecordingCameraFraming.h"

#include "recording/onscreen/RecordingCameraOptions.h"

#include <algorithm>
#include <cmath>

namespace RecordingCameraFraming {

QRectF cropRect(const QSizeF& source, double targetAspect, double zoom, const QPointF& pan) {
    if (source.width() <= 0 || source.height() <= 0 || !(targetAspect > 0))
        return QRectF(0, 0, 0, 0);
    // A zoom or pan that is no number acts as the neutral one.
    const double z = std::isfinite(zoom) ? std::clamp(zoom, 1.0, RecordingCameraOptions::maximumZoom) : 1.0;
    QSizeF base = source.width() * targetAspect <= source.height()
                      ? QSizeF(source.width(), source.width() * targetAspect)
                      : QSizeF(source.height() / targetAspect, source.height());
    const QSizeF crop = base / z;
    const double panX = std::isfinite(pan.x()) ? std::clamp(pan.x(), -1.0, 1.0) : 0;
    const double panY = std::isfinite(pan.y()) ? std::clamp(pan.y(), -1.0, 1.0) : 0;
    const double centreX = source.width() / 2 + panX * (source.width() - crop.width()) / 2;
    const double centreY = source.height() / 2 + panY * (source.height() - crop.height()) / 2;
    return {centreX - crop.width() / 2, centreY - crop.height() / 2, crop.width(), crop.height()};
}

QSizeF freedom(const QSizeF& source, double targetAspect, double zoom) {
    const QRectF crop = cropRect(source, targetAspect, zoom, QPointF(0, 0));
    return {std::max((source.width() - crop.width()) / 2, 0.0),
            std::max((source.height() - crop.height()) / 2, 0.0)};
}

QSizeF targetPixelSize(const QSizeF& content, double fallbackSide, double aspect, double scale) {
    const double s = std::max(scale, 1.0);
    const QSizeF base =
        content.width() >= 1 && content.height() >= 1 ? content : QSizeF(fallbackSide, fallbackSide * aspect);
    return {std::max(std::round(base.width() * s), 2.0), std::max(std::round(base.height() * s), 2.0)};
}

QPointF pannedBy(const QSizeF& delta, const QPointF& pan, const QSizeF& source, double targetAspect,
                 double zoom, const QSizeF& bubble, bool mirrored) {
    if (bubble.width() <= 0 || bubble.height() <= 0 || source.width() <= 0 || source.height() <= 0)
        return pan;
    const QRectF crop = cropRect(source, targetAspect, zoom, pan);
    const QSizeF free = freedom(source, targetAspect, zoom);
    double dx = free.width() > 0 ? -(delta.width() * crop.width() / bubble.width()) / free.width() : 0;
    if (mirrored)
        dx = -dx;
    const double dy =
        free.height() > 0 ? -(delta.height() * crop.height() / bubble.height()) / free.height() : 0;
    return {std::clamp(pan.x() + dx, -1.0, 1.0), std::clamp(pan.y() + dy, -1.0, 1.0)};
}

} // namespace RecordingCameraFraming
