#include "capture/stickers/content/PinnedImageView.h"

#include "capture/stickers/content/PinnedImageInteractiveHostView.h"

#include <algorithm>

PinnedImageView::PinnedImageView(const QImage& image, MediaPlayback* videoPlayback, bool showsShadow,
                                 PinnedImageSessionController& session,
                                 PinnedStickerContentCallbacks callbacks, QWidget* parent)
    : PinnedStickerContentView(PinnedContentPayload::Kind::image, session, std::move(callbacks), true,
                               parent) {
    host_ = new PinnedImageInteractiveHostView(image, videoPlayback, showsShadow, session, this);
    setContentWidget(host_);
    setMouseTracking(true);
    host_->setMouseTracking(true);
}

double PinnedImageView::chromeAlpha(double distanceBelowTop, double viewHeight) {
    const double reach = std::min(viewHeight, chromeRevealDistance);
    if (reach <= 0)
        return distanceBelowTop <= 0 ? 1 : 0;
    return std::clamp(1 - distanceBelowTop / reach, 0.0, 1.0);
}

void PinnedImageView::pointerMoved(const QPointF& position) {
    if (callbacks().onPointerMovedChromeAlpha)
        callbacks().onPointerMovedChromeAlpha(chromeAlpha(position.y(), height()));
}
