// Several windows in one capture: a Ctrl-click adds the window under the pointer to the
// region being annotated, the remove badges shown while Ctrl is held take one out again,
// and each change renders the composite anew and moves the editor onto it.
#include "capture/screenshot/ScreenshotOverlayView.h"

#include "capture/screenshot/ScreenshotSelectionGeometry.h"
#include "capture/screenshot/WindowComposite.h"

#include <QPainter>
#include <QPointer>

namespace G = ScreenshotSelectionGeometry;

void ScreenshotOverlayView::appendHoveredWindow() {
    const auto picked = pick(reselectHoverWindowID);
    if (!picked)
        return;
    reselectHoverWindowID.reset();
    if (reselectHoverRect) {
        redrawGrown(reselectHoverRect);
        reselectHoverRect.reset();
    }
    if (composition.contains(picked->id))
        return;
    QPointer<ScreenshotOverlayView> self(this);
    grabLayer(*picked, [self](std::optional<CaptureComposition::Layer> layer) {
        if (!self || !layer)
            return;
        // Read afresh: the composition may have changed while the grab ran.
        CaptureComposition next = self->composition;
        if (!next.insert(*layer) || !self->committedSelection)
            return;
        self->applyComposition(next, self->committedSelection->united(layer->frame));
    });
}

void ScreenshotOverlayView::grabLayer(const WindowPick& p,
                                      std::function<void(std::optional<CaptureComposition::Layer>)> done) {
    const auto preCaptured = preCapturedWindowImages.constFind(p.id);
    if (preCaptured != preCapturedWindowImages.constEnd()) {
        const auto [image, frame] = trimmedWindowDelivery(p.fullRect, p.id, *preCaptured);
        done(CaptureComposition::Layer{p.id, image, frame, p.z});
        return;
    }
    // The display's own pixels under the window, when nothing better can be had.
    const auto fromFrozen = [](ScreenshotOverlayView& view, const WindowPick& p) {
        const QImage pixels = view.frozenCrop(p.rect);
        return pixels.isNull() ? std::nullopt
                               : std::optional<CaptureComposition::Layer>(
                                     CaptureComposition::Layer{p.id, pixels, p.rect, p.z});
    };
    if (!captureWindowImage) {
        done(fromFrozen(*this, p));
        return;
    }
    QPointer<ScreenshotOverlayView> self(this);
    captureWindowImage(p.id, [self, p, done, fromFrozen](QImage grabbed) {
        if (!self)
            return;
        if (grabbed.isNull()) {
            done(fromFrozen(*self, p));
            return;
        }
        const auto [image, frame] = self->trimmedWindowDelivery(p.fullRect, p.id, grabbed);
        done(CaptureComposition::Layer{p.id, image, frame, p.z});
    });
}

QImage ScreenshotOverlayView::frozenCrop(const QRectF& rect) const {
    if (frozen.isNull())
        return {};
    const QRect pixels = G::pixelRect(rect, height(), scale).intersected(frozen.rect());
    return pixels.isEmpty() ? QImage() : frozen.copy(pixels);
}

void ScreenshotOverlayView::applyComposition(const CaptureComposition& next, const QRectF& region) {
    if (!committedSelection)
        return;
    const QRectF r = snapToPixels(clampToBounds(region));
    if (r.width() < CaptureComposition::minimumRegionSide ||
        r.height() < CaptureComposition::minimumRegionSide)
        return;
    const QImage image = WindowComposite::render(next.renderLayers(), r, scale);
    if (image.isNull())
        return;
    composition = next;
    if (next.layers().size() >= 2)
        compositeBase = CaptureComposition::Layer::backdrop(image, r);
    else
        compositeBase.reset();
    applyRegionChange(*committedSelection, r, image);
}

void ScreenshotOverlayView::removeWindowFromComposite(quint32 windowID) {
    CaptureComposition next = composition;
    if (!next.remove(windowID))
        return;
    if (const auto united = next.unionRect())
        applyComposition(next, *united);
}

std::optional<quint32> ScreenshotOverlayView::removeBadgeHit(const QPointF& viewPoint) const {
    if (!commandHeldWhileAnnotating || mode != Mode::annotate)
        return std::nullopt;
    return composition.removeBadgeHit(viewPoint, QSizeF(size()));
}

void ScreenshotOverlayView::drawCompositionOutlines(QPainter& painter) {
    if (!commandHeldWhileAnnotating || mode != Mode::annotate)
        return;
    composition.drawOutlines(painter, QSizeF(size()));
}
