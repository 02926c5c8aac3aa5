#include "stickers/PinnedFileView.h"

#include "platform/Screens.h"
#include "shared/localization/Localization.h"
#include "shared/services/FileManagerReveal.h"
#include "stickers/PinnedCardBackingView.h"
#include "stickers/PinnedFileCard.h"
#include "stickers/PinnedImageSessionController.h"

#include <QMouseEvent>

namespace {

// The main display's scale, or 2 without one.
double thumbnailScale(const Screens& screens) {
    const auto main = screens.mainScreen();
    return main ? main->scale : 2.0;
}

} // namespace

PinnedCardInteractionOverlay fileCardOverlay(const QString& path, PinnedImageSessionController& session,
                                             const PinnedStickerContentCallbacks& callbacks,
                                             const Screens& screens) {
    PinnedCardInteractionOverlay overlay;
    overlay.screens = &screens;
    PinnedImageSessionController* state = &session;
    overlay.onResizeEdge = [state](const QRectF& startFrame, PinnedImageResizeEdge edge, const QPointF& start,
                                   const QPointF& current) {
        state->resizeFrameFromEdge(startFrame, edge, start, current);
    };
    overlay.onHoverChanged = callbacks.onHoverChanged;
    overlay.onPointerMoved = callbacks.onPointerMoved;
    if (callbacks.onRightClick)
        overlay.onRightClick = [onRightClick = callbacks.onRightClick](QMouseEvent* event) {
            onRightClick(event->globalPosition().toPoint());
        };
    overlay.onDoubleClick = [path] { FileManagerReveal::open(path); };
    return overlay;
}

PinnedFileView::PinnedFileView(const PinnedFilePayload& payload, PinnedImageSessionController& session,
                               PinnedStickerContentCallbacks callbacks, PinnedStickerContentContext context,
                               QWidget* parent)
    : PinnedStickerContentView(PinnedContentPayload::Kind::file, session, callbacks, false, parent) {
    card_ = new PinnedFileCard(payload.path, thumbnailMaxPixel, thumbnailScale(context.screens));
    setContentWidget(card_);

    PinnedCardInteractionOverlay overlay = fileCardOverlay(payload.path, session, callbacks, context.screens);
    layer_ = overlay.makeView(this);
    layer_->setGeometry(rect());
    layer_->raise();
    layer_->show();
    setToolTip(L(QStringLiteral("sticker.hint.file")));
}

void PinnedFileView::resizeEvent(QResizeEvent* event) {
    PinnedStickerContentView::resizeEvent(event);
    layer_->setGeometry(rect());
}
