#include "shared/ui/WindowPlacement.h"

#include <QWidget>
#include <QWindow>
#include <algorithm>

QRectF WindowPlacement::fitted(const QRectF& frame, const QRectF& visibleFrame, double titleBar) {
    const double top = visibleFrame.y() + visibleFrame.height() - titleBar;
    const double width = std::min(frame.width(), visibleFrame.width());
    const double height = std::clamp(frame.height(), 0.0, std::max(top - visibleFrame.y(), 0.0));
    // Left and bottom edges win over right and top, but the title bar's room comes first:
    // the window's top is where it is moved and closed from.
    const double x =
        std::max(std::min(frame.x(), visibleFrame.x() + visibleFrame.width() - width), visibleFrame.x());
    const double y = std::max(std::min(frame.y(), top - height), visibleFrame.y());
    return {x, y, width, height};
}

QRectF WindowPlacement::centred(const QSizeF& size, const QRectF& visibleFrame, double titleBar) {
    const QRectF frame(visibleFrame.center().x() - size.width() / 2,
                       visibleFrame.center().y() - size.height() / 2, size.width(), size.height());
    const QRectF fit = fitted(frame, visibleFrame, titleBar);
    // Shrunk to fit: centred again across the width it still has.
    return {visibleFrame.center().x() - fit.width() / 2, fit.y(), fit.width(), fit.height()};
}

std::optional<ScreenDescription> WindowPlacement::screenFor(const QRectF& frame,
                                                            const QList<ScreenDescription>& screens) {
    std::optional<ScreenDescription> best;
    double bestArea = 0;
    for (const ScreenDescription& screen : screens) {
        const QRectF overlap = frame.intersected(screen.frame);
        const double area = overlap.width() * overlap.height();
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    if (!best && !screens.isEmpty())
        best = screens.first();
    return best;
}

double WindowPlacement::titleBarRoom(const QWidget& window) {
    if (const QWindow* handle = window.windowHandle()) {
        const double top = handle->frameMargins().top();
        if (top > 0)
            return top;
    }
    return titleBarAllowance;
}

QRectF WindowPlacement::place(QWidget& window, const QRectF& frame, const Screens& screens) {
    const std::optional<ScreenDescription> screen = screenFor(frame, screens.screens());
    const QRectF fit = screen ? fitted(frame, screen->visibleFrame, titleBarRoom(window)) : frame;
    const QSize size(qRound(fit.width()), qRound(fit.height()));
    window.setMinimumSize(window.minimumSize().boundedTo(size));
    // Rounded, not aligned outwards: a centred frame on a half point keeps its size.
    const QRectF qt = screens.toQt(fit);
    window.setGeometry(QRect(QPoint(qRound(qt.x()), qRound(qt.y())), size));
    return fit;
}

QRectF WindowPlacement::centre(QWidget& window, const QSizeF& size, const Screens& screens,
                               const std::optional<ScreenDescription>& screen) {
    const std::optional<ScreenDescription> target = screen ? screen : screens.mainScreen();
    if (!target)
        return {};
    return place(window, centred(size, target->visibleFrame, titleBarRoom(window)), screens);
}

QRect WindowPlacement::overParent(QWidget& dialog, const QSizeF& size) {
    const QWidget* parent = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    if (!parent) {
        dialog.resize(size.toSize());
        return dialog.geometry();
    }
    // Qt's frame is y-down, the fit's y-up; without a title bar's room the fit is the same
    // either way up.
    const QRectF fit = centred(size, QRectF(parent->geometry()), 0);
    const QRect geometry(QPoint(qRound(fit.x()), qRound(fit.y())),
                         QSize(qRound(fit.width()), qRound(fit.height())));
    dialog.setMinimumSize(dialog.minimumSize().boundedTo(geometry.size()));
    dialog.setGeometry(geometry);
    return geometry;
}
