#include "stickers/content/StickerBrowsableContentView.h"

#include "stickers/content/StickerBrowseContainer.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerWindowFrame.h"

StickerBrowsableContentView::StickerBrowsableContentView(StickerPayload::Kind kind,
                                                         StickerSessionController& session,
                                                         StickerContentCallbacks callbacks,
                                                         StickerContentContext context, QWidget* liveView,
                                                         QWidget* parent)
    : StickerContentView(kind, session, callbacks, false, parent) {
    container_ = new StickerBrowseContainer(liveView, context.scheduler, context.screens);
    container_->onHoverChanged = callbacks.onHoverChanged;
    container_->onPointerMoved = callbacks.onPointerMoved;
    container_->onRightClick = callbacks.onRightClick;
    StickerSessionController* state = &session;
    container_->onResizeEdge = [state](const QRectF& startFrame, StickerResizeEdge edge,
                                       const QPointF& startLocation, const QPointF& currentLocation) {
        state->resizeFrameFromEdge(startFrame, edge, startLocation, currentLocation);
    };
    container_->setOnZoomScroll([state](double delta, bool precise, const QPointF& location) {
        state->applyScroll(delta, precise, location);
    });
    container_->windowFrame = [state] {
        StickerWindowFrame* window = state->window();
        return window ? window->frame() : QRectF();
    };
    container_->onBrowsingChanged = [state](bool browsing) { state->setBrowsingContent(browsing); };
    connect(&session, &StickerSessionController::isBrowsingContentChanged, container_,
            [container = container_](bool browsing) { container->setBrowsing(browsing); });
    setContentWidget(container_);
}

StickerBrowsableContentView::~StickerBrowsableContentView() {
    // The window's teardown may still end browse mode, which the session then reports:
    // the half-destroyed container must not hear it.
    disconnect(&session(), nullptr, container_, nullptr);
}

void StickerBrowsableContentView::applyContentHidden(bool hidden) {
    container_->setContentHidden(hidden);
}
