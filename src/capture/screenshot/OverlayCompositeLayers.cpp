// The layers of the capture being annotated and the remove badges Ctrl shows over them.
#include "capture/screenshot/OverlayCompositeLayers.h"

#include "capture/screenshot/ScreenshotOverlayView.h"
#include "capture/screenshot/ScreenshotSelectionGeometry.h"

#include <QPainter>

namespace G = ScreenshotSelectionGeometry;

void OverlayCompositeLayers::startWith(const CaptureComposition::Layer& layer) {
    composition_ = CaptureComposition(layer);
}

void OverlayCompositeLayers::replace(const CaptureComposition& composition,
                                     std::optional<CaptureComposition::Layer> base) {
    composition_ = composition;
    compositeBase_ = std::move(base);
}

void OverlayCompositeLayers::reset() {
    compositeBase_.reset();
    composition_ = CaptureComposition();
    // The session starts over: Ctrl counts again from its next change.
    commandHeld_ = false;
}

void OverlayCompositeLayers::setCommandHeld(bool held) {
    if (held == commandHeld_)
        return;
    commandHeld_ = held;
    if (view_.mode() == Mode::annotate && composition_.hasRemovableWindows())
        badgesChanged_.tell();
}

std::optional<quint32> OverlayCompositeLayers::removeBadgeHit(const QPointF& viewPoint) const {
    if (!commandHeld_ || view_.mode() != Mode::annotate)
        return std::nullopt;
    return composition_.removeBadgeHit(viewPoint, QSizeF(view_.size()), radiusGripArea());
}

void OverlayCompositeLayers::drawCompositionOutlines(QPainter& painter) const {
    if (!commandHeld_ || view_.mode() != Mode::annotate)
        return;
    composition_.drawOutlines(painter, QSizeF(view_.size()), radiusGripArea());
}

std::optional<QRectF> OverlayCompositeLayers::radiusGripArea() const {
    // The grip shows on a committed region outside recording (the badges only in annotate mode).
    if (!selection().committedSelection() || view_.mode() == Mode::record)
        return std::nullopt;
    const QPointF centre =
        G::radiusGripCenter(*selection().committedSelection(), selection().regionCornerRadius());
    const double half = G::radiusGripHalfWidth;
    return QRectF(centre.x() - half, centre.y() - half, 2 * half, 2 * half);
}
