#include "platform/Screens.h"

QPointF ScreenCoordinates::fromQt(const QPointF& point, const QRectF& primary) {
    return {point.x() - primary.left(), primary.top() + primary.height() - point.y()};
}

QRectF ScreenCoordinates::fromQt(const QRectF& rect, const QRectF& primary) {
    return {rect.x() - primary.left(), primary.top() + primary.height() - (rect.y() + rect.height()),
            rect.width(), rect.height()};
}

QPointF ScreenCoordinates::toQt(const QPointF& point, const QRectF& primary) {
    return {point.x() + primary.left(), primary.top() + primary.height() - point.y()};
}

QRectF ScreenCoordinates::toQt(const QRectF& rect, const QRectF& primary) {
    return {rect.x() + primary.left(), primary.top() + primary.height() - (rect.y() + rect.height()),
            rect.width(), rect.height()};
}

std::optional<ScreenDescription> Screens::screenContaining(const QPointF& point) const {
    for (const auto& screen : screens()) {
        // Half-open, so a point on the shared edge of two displays belongs to one of them. With
        // y up the pixel rows of a display lie above its bottom edge and up to its top edge: the
        // pointer on the top row reads the frame's maximum y, on the bottom row its minimum + 1.
        const QRectF& f = screen.frame;
        if (point.x() >= f.left() && point.x() < f.right() && point.y() > f.top() && point.y() <= f.bottom())
            return screen;
    }
    return std::nullopt;
}

std::optional<ScreenDescription> Screens::screenIntersecting(const QRectF& rect) const {
    for (const auto& screen : screens())
        if (screen.frame.intersects(rect))
            return screen;
    return std::nullopt;
}

std::optional<ScreenDescription> Screens::mainScreen() const {
    const auto all = screens();
    if (all.isEmpty())
        return std::nullopt;
    return all.first();
}
