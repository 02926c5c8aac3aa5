#include "stickers/content/StickerFileView.h"

#include "platform/Screens.h"
#include "shared/localization/Localization.h"
#include "shared/services/FileManagerReveal.h"
#include "stickers/content/StickerFileCard.h"
#include "stickers/input/StickerCardInputLayer.h"
#include "stickers/session/StickerSessionController.h"

#include <QMouseEvent>

namespace {

// The main display's scale, or 2 without one.
double thumbnailScale(const Screens& screens) {
    const auto main = screens.mainScreen();
    return main ? main->scale : 2.0;
}

} // namespace

StickerCardInteractionOverlay fileCardOverlay(const QString& path, StickerSessionController& session,
                                              const StickerContentCallbacks& callbacks,
                                              const Screens& screens) {
    StickerCardInteractionOverlay overlay;
    overlay.screens = &screens;
    StickerSessionController* state = &session;
    overlay.onResizeEdge = [state](const QRectF& startFrame, StickerResizeEdge edge, const QPointF& start,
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

StickerFileView::StickerFileView(const StickerFilePayload& payload, StickerSessionController& session,
                                 StickerContentCallbacks callbacks, StickerContentContext context,
                                 QWidget* parent)
    : StickerContentView(StickerPayload::Kind::file, session, callbacks, false, parent) {
    card_ = new StickerFileCard(payload.path, thumbnailMaxPixel, thumbnailScale(context.screens));
    setContentWidget(card_);

    StickerCardInteractionOverlay overlay =
        fileCardOverlay(payload.path, session, callbacks, context.screens);
    layer_ = overlay.makeView(this);
    layer_->setGeometry(rect());
    layer_->raise();
    layer_->show();
    setToolTip(L(QStringLiteral("sticker.hint.file")));
}

void StickerFileView::resizeEvent(QResizeEvent* event) {
    StickerContentView::resizeEvent(event);
    layer_->setGeometry(rect());
}
