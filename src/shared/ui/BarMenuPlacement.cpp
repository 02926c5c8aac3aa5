#include "shared/ui/BarMenuPlacement.h"

#include "platform/Screens.h"

QPointF BarMenuPlacement::origin(const QRectF& button, double menuHeight, double visibleBottom, double gap) {
    const double top = button.y() - gap;
    if (visibleBottom <= top - menuHeight)
        return {button.x(), top};
    return {button.x(), button.y() + button.height() + gap + menuHeight};
}

QPointF BarMenuPlacement::origin(std::optional<QRectF> button, double menuHeight, double gap) {
    Screens& screens = Platform::screens();
    if (!button)
        return screens.pointerLocation();
    const auto screen = screens.screenIntersecting(*button);
    return origin(*button, menuHeight, screen ? screen->visibleFrame.y() : 0.0, gap);
}
