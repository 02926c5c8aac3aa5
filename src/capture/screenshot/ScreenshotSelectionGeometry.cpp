#include "capture/screenshot/ScreenshotSelectionGeometry.h"

#include "annotation/ToolDraft.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace ScreenshotSelectionGeometry {

namespace {

// Products such as 0.1 × 3 land a hair off a whole pixel; that hair must not widen a crop.
double settled(double v) {
    const double whole = std::round(v);
    return std::abs(v - whole) < 1e-6 ? whole : v;
}

QString number(double v) {
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace

std::optional<QRectF> intersection(const QRectF& a, const QRectF& b) {
    const QRectF na = a.normalized();
    const QRectF nb = b.normalized();
    const double left = std::max(na.left(), nb.left());
    const double right = std::min(na.right(), nb.right());
    const double top = std::max(na.top(), nb.top());
    const double bottom = std::min(na.bottom(), nb.bottom());
    if (right < left || bottom < top)
        return std::nullopt;
    return QRectF(left, top, right - left, bottom - top);
}

QPointF reachingFarEdges(const QPointF& point, const QRectF& bounds, double scale) {
    const double s = scale > 0 ? scale : 1;
    constexpr double hair = 1e-6;
    // The left side of the last whole pixel column, and (y up) the upper side of the bottom row.
    const double lastColumn = bounds.left() + (std::floor(bounds.width() * s + hair) - 1) / s;
    const double lastRow = bounds.bottom() - (std::floor(bounds.height() * s + hair) - 1) / s;
    const bool onLastColumn = point.x() >= lastColumn - hair && point.x() < bounds.right();
    const bool onBottomRow = point.y() <= lastRow + hair && point.y() > bounds.top();
    return {onLastColumn ? bounds.right() : point.x(), onBottomRow ? bounds.top() : point.y()};
}

std::optional<QRectF> live(const QPointF& start, const QPointF& current, const QRectF& bounds,
                           bool constrained, bool fromCenter, double scale) {
    const auto rect =
        intersection(ToolDraft::dragRect(reachingFarEdges(start, bounds, scale),
                                         reachingFarEdges(current, bounds, scale), constrained, fromCenter),
                     bounds);
    if (!rect || rect->width() < minimumSide || rect->height() < minimumSide)
        return std::nullopt;
    return rect;
}

QRectF snapToPixels(const QRectF& rect, double scale) {
    if (!(scale > 0))
        return rect;
    const auto snap = [scale](double v) { return std::round(v * scale) / scale; };
    const double left = snap(rect.left());
    const double top = snap(rect.top());
    return QRectF(left, top, snap(rect.right()) - left, snap(rect.bottom()) - top);
}

QRectF clampToBounds(const QRectF& rect, const QSizeF& bounds) {
    const double x = std::min(std::max(rect.x(), 0.0), std::max(bounds.width() - rect.width(), 0.0));
    const double y = std::min(std::max(rect.y(), 0.0), std::max(bounds.height() - rect.height(), 0.0));
    return QRectF(QPointF(x, y), rect.size());
}

QPointF radiusGripCenter(const QRectF& region, double cornerRadius) {
    const double inset = std::min(std::min(region.width(), region.height()) / 2,
                                  std::max(radiusGripMinimumInset, cornerRadius));
    // The view's y grows upwards: maxY is the region's upper edge on screen.
    return QPointF(region.left() + inset, region.bottom() - inset);
}

bool radiusGripHit(const QRectF& region, const QPointF& point, double cornerRadius) {
    const QPointF centre = radiusGripCenter(region, cornerRadius);
    return std::abs(point.x() - centre.x()) <= radiusGripHalfWidth &&
           std::abs(point.y() - centre.y()) <= radiusGripHalfWidth;
}

double draggedCornerRadius(double baseRadius, const QPointF& grip, const QPointF& pointer,
                           const QRectF& region) {
    const double delta = std::min(pointer.x() - grip.x(), grip.y() - pointer.y());
    const double limit = std::max(std::min(region.width(), region.height()) / 2, 0.0);
    return std::clamp(baseRadius + delta, 0.0, limit);
}

std::optional<QRectF> zoomedRegion(const QRectF& region, const QSizeF& view, double delta) {
    const double w = region.width();
    const double h = region.height();
    if (!(w > 0) || !(h > 0) || !std::isfinite(delta))
        return std::nullopt;
    const double wanted = 1 + regionZoomPerUnit * delta;
    const double lo = std::min(regionZoomShortestSide / std::min(w, h), 1.0);
    const double hi = std::min(view.width() / w, view.height() / h);
    // A region already larger than the view may only shrink; otherwise the upper limit wins.
    const double k = hi < 1 ? std::clamp(wanted, lo, 1.0) : std::min(std::max(wanted, lo), hi);
    if (std::abs(k - 1) <= regionZoomNoOpBand)
        return std::nullopt;
    const QPointF centre = region.center();
    return QRectF(centre.x() - w * k / 2, centre.y() - h * k / 2, w * k, h * k);
}

QRect pixelRect(const QRectF& viewRect, double viewHeight, double scale) {
    const QRectF r = viewRect.normalized();
    const double left = std::floor(settled(r.left() * scale));
    const double top = std::floor(settled((viewHeight - r.bottom()) * scale));
    const double right = std::ceil(settled(r.right() * scale));
    const double bottom = std::ceil(settled((viewHeight - r.top()) * scale));
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                 static_cast<int>(bottom - top));
}

QSizeF regionChangeOffset(const QRectF& from, const QRectF& to, double viewHeight, double scale) {
    const QRect a = pixelRect(from, viewHeight, scale);
    const QRect b = pixelRect(to, viewHeight, scale);
    return QSizeF(a.x() - b.x(), a.y() - b.y());
}

QRectF imageFrame(const QPointF& origin, const QSize& imageSize, double scale) {
    const double s = scale > 0 ? scale : 1;
    return QRectF(origin, QSizeF(imageSize.width() / s, imageSize.height() / s));
}

QRectF trimmedWindowFrame(const QRectF& picked, const QSize& untrimmedSize, const QRect& box,
                          const QSize& trimmedSize, double scale) {
    const double s = scale > 0 ? scale : 1;
    const bool alreadyTrimmed =
        std::abs(picked.width() - box.width() / s) <= 2 && std::abs(picked.height() - box.height() / s) <= 2;
    QPointF origin = picked.topLeft();
    if (!alreadyTrimmed) {
        // The box is in top-left pixels; the view's y grows upwards from the image's bottom.
        const double boxBottom = box.y() + box.height();
        origin = QPointF(picked.x() + box.x() / s, picked.y() + (untrimmedSize.height() - boxBottom) / s);
    }
    return imageFrame(origin, trimmedSize, s);
}

QString regionString(const QRectF& rect) {
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(number(rect.x()), number(rect.y()), number(rect.width()), number(rect.height()));
}

std::optional<QRectF> regionFromString(const QString& text) {
    static const QString n = QStringLiteral(R"(\s*([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)\s*)");
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*\{\s*\{%1,%1\}\s*,\s*\{%1,%1\}\s*\}\s*$)").arg(n));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = match.captured(i + 1).toDouble(&ok);
        if (!ok || !std::isfinite(v[i]))
            return std::nullopt;
    }
    return QRectF(v[0], v[1], v[2], v[3]);
}

std::optional<QRectF> lastRegionLocal(const QRectF& stored, const QRectF& frame) {
    if (stored.width() < lastRegionMinimumSide || stored.height() < lastRegionMinimumSide ||
        !stored.intersects(frame))
        return std::nullopt;
    const QRectF local(stored.x() - frame.x(), stored.y() - frame.y(),
                       std::min(stored.width(), frame.width()), std::min(stored.height(), frame.height()));
    const QRectF fitted = clampToBounds(local, frame.size());
    if (fitted.width() < lastRegionMinimumSide || fitted.height() < lastRegionMinimumSide)
        return std::nullopt;
    return fitted;
}

} // namespace ScreenshotSelectionGeometry
