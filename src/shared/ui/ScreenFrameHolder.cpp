#include "shared/ui/ScreenFrameHolder.h"

#include "platform/Screens.h"

#include <QWindow>

std::optional<QRectF> ScreenFrameHolder::screenFrameOf(const QWidget* widget) {
    if (!widget || !widget->isVisible() || !widget->window()->windowHandle())
        return std::nullopt;
    const QRectF qtFrame(QPointF(widget->mapToGlobal(QPoint(0, 0))), QSizeF(widget->size()));
    return Platform::screens().fromQt(qtFrame);
}
