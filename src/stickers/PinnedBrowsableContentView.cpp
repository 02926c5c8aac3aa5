#include "stickers/PinnedBrowsableContentView.h"

#include "stickers/PinnedImageSessionController.h"
#include "stickers/PinnedInteractiveContainerView.h"
#include "stickers/PinnedStickerWindowFrame.h"

PinnedBrowsableContentView::PinnedBrowsableContentView(PinnedContentPayload::Kind kind,
                                                       PinnedImageSessionController& session,
                                                       PinnedStickerContentCallbacks callbacks,
                                                       PinnedStickerContentContext context, QWidget* liveView,
                                                       QWidget* parent)
    : PinnedStickerContentView(kind, session, callbacks, false, parent) {
    container_ = new PinnedInteractiveContainerView(liveView, context.scheduler, context.screens);
    container_->onHoverChanged = callbacks.onHoverChanged;
    container_->onPointerMoved = callbacks.onPointerMoved;
    container_->onRightClick = callbacks.onRightClick;
    PinnedImageSessionController* state = &session;
    container_->onResizeEdge = [state](const QRectF& startFrame, PinnedImageResizeEdge edge,
                                       const QPointF& startLocation, const QPointF& currentLocation) {
        state->resizeFrameFromEdge(startFrame, edge, startLocation, currentLocation);
    };
    container_->setOnZoomScroll([state](double delta, bool precise, const QPointF& location) {
        state->applyScroll(delta, precise, location);
    });
    container_->windowFrame = [state] {
        PinnedStickerWindowFrame* window = state->window();
        return window ? window->frame() : QRectF();
    };
    container_->onBrowsingChanged = [state](bool browsing) { state->setBrowsingContent(browsing); };
    connect(&session, &PinnedImageSessionController::isBrowsingContentChanged, container_,
            [container = container_](bool browsing) { container->setBrowsing(browsing); });
    setContentWidget(container_);
}

PinnedBrowsableContentView::~PinnedBrowsableContentView() {
    // The window's teardown may still end browse mode, which the session then reports:
    // the half-destroyed container must not hear it.
    disconnect(&session(), nullptr, container_, nullptr);
}

void PinnedBrowsableContentView::applyContentHidden(bool hidden) {
    container_->setContentHidden(hidden);
}
