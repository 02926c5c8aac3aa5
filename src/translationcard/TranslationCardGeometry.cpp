#include "translationcard/TranslationCardGeometry.h"

#include <algorithm>
#include <cmath>

namespace TranslationCardGeometry {

QPointF topRight(const QSizeF& size, const QRectF& bounds, const QList<QRectF>& occupied) {
    // Bounds in y-up terms: bottom() of a QRectF is its largest y, the top edge here.
    const double top = bounds.y() + bounds.height();
    const double bottom = bounds.y();
    double x = bounds.x() + bounds.width() - size.width() - edgeInset;
    double y = top - size.height() - edgeInset;
    for (int round = 0; round < 12; ++round) {
        const bool collides = std::any_of(occupied.begin(), occupied.end(), [&](const QRectF& frame) {
            return std::abs(frame.x() - x) < gap && std::abs(frame.y() - y) < gap;
        });
        if (!collides)
            break;
        y -= cascade;
        if (y < bottom + edgeInset) {
            y = top - size.height() - edgeInset;
            x -= size.width() + gap;
        }
    }
    return {std::max(x, bounds.x() + edgeInset), y};
}

QRectF constrained(const QRectF& rect, const QRectF& bounds) {
    const double width = std::min(rect.width(), bounds.width());
    const double height = std::min(rect.height(), bounds.height());
    const double x = std::min(std::max(rect.x(), bounds.x()), bounds.x() + bounds.width() - width);
    const double y = std::min(std::max(rect.y(), bounds.y()), bounds.y() + bounds.height() - height);
    return {x, y, width, height};
}

QRectF resized(const QRectF& initial, const QSizeF& delta, const QSizeF& minimum, const QSizeF& limit) {
    const double width = std::min(std::max(minimum.width(), limit.width()),
                                  std::max(minimum.width(), initial.width() + delta.width()));
    const double height = std::min(std::max(minimum.height(), limit.height()),
                                   std::max(minimum.height(), initial.height() - delta.height()));
    return {initial.x(), initial.y() + initial.height() - height, width, height};
}

double stackedHeight(double content, double chrome, double minimum, double limit,
                     std::optional<double> userHeight) {
    double natural = std::min(limit, content + chrome);
    if (userHeight)
        natural = std::min(natural, *userHeight);
    return std::max(minimum, std::min(limit, natural));
}

QRectF keepingTop(const QRectF& frame, double height) {
    return {frame.x(), frame.y() + frame.height() - height, frame.width(), height};
}

bool scrolls(double contentHeight, double chrome, double cardHeight) {
    return cardHeight + 1 < contentHeight + chrome;
}

} // namespace TranslationCardGeometry

namespace TranslationCardTextSize {

double clamped(double size) {
    if (std::isnan(size))
        return defaultSize;
    return std::clamp(std::round(size), minimum, maximum);
}

double stepped(double size, int steps) {
    return clamped(size + steps);
}

double magnified(double size, double magnification) {
    return clamped(size * (1 + magnification));
}

ScrollSteps scrollSteps(double accumulated, double delta) {
    const double sum = accumulated + delta;
    if (!std::isfinite(sum))
        return {};
    const double steps = std::trunc(sum / scrollStep);
    // A huge total still moves the size only as far as its range allows.
    const int bounded = static_cast<int>(std::clamp(steps, -1000.0, 1000.0));
    return {bounded, sum - scrollStep * steps};
}

} // namespace TranslationCardTextSize
