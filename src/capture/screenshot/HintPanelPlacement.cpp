#include "capture/screenshot/HintPanelPlacement.h"

#include <array>

QRectF HintPanelPlacement::grown(const QRectF& rect) {
    return {rect.x() - 20, rect.y() - 50, rect.width() + 40, rect.height() + 70};
}

QList<QRectF> HintPanelPlacement::obstacles(const ObstacleInputs& in) {
    QList<QRectF> result;
    if (!in.annotating) {
        for (const auto* rect : {&in.liveSelection, &in.keyboardCandidate, &in.pendingCaptureRect})
            if (*rect)
                result.append(grown(**rect));
    } else if (in.pendingRegion) {
        result.append(grown(*in.pendingRegion));
    } else if (in.committedSelection) {
        result.append(grown(*in.committedSelection));
    }
    if (in.toolbarFrame)
        result.append(
            in.toolbarFrame->adjusted(-toolbarMargin, -toolbarMargin, toolbarMargin, toolbarMargin));
    if (in.loupePoint)
        result.append(
            {in.loupePoint->x() - loupeSide / 2, in.loupePoint->y() - loupeSide / 2, loupeSide, loupeSide});
    return result;
}

QPointF HintPanelPlacement::origin(HintPanelCorner corner, const QSizeF& bounds, const QSizeF& panel) {
    const double left = margin, right = bounds.width() - margin - panel.width();
    const double bottom = margin, top = bounds.height() - margin - panel.height();
    switch (corner) {
    case HintPanelCorner::bottomLeft:
        return {left, bottom};
    case HintPanelCorner::bottomRight:
        return {right, bottom};
    case HintPanelCorner::topLeft:
        return {left, top};
    case HintPanelCorner::topRight:
        return {right, top};
    }
    return {left, bottom};
}

bool HintPanelPlacement::fits(const QSizeF& bounds, const QSizeF& panel) {
    return panel.width() + fitSlack < bounds.width() && panel.height() + fitSlack < bounds.height();
}

std::optional<HintPanelCorner> HintPanelPlacement::chooseCorner(const QSizeF& bounds, const QSizeF& panel,
                                                                const QList<QRectF>& obstacles,
                                                                std::optional<HintPanelCorner> current) {
    if (!fits(bounds, panel))
        return std::nullopt;
    const auto isFree = [&](HintPanelCorner corner) {
        const QRectF frame(origin(corner, bounds, panel), panel);
        for (const QRectF& obstacle : obstacles)
            if (frame.intersects(obstacle))
                return false;
        return true;
    };
    if (current && isFree(*current))
        return current;
    using C = HintPanelCorner;
    for (C corner : std::array{C::bottomLeft, C::bottomRight, C::topLeft, C::topRight})
        if (isFree(corner))
            return corner;
    return std::nullopt;
}
