#include "translationcard/TranslationCardRoute.h"

#include "clipboard/OwnClipboard.h"
#include "stickers/route/StickerRoute.h"

#include <QPointer>

TranslationCardRoute::TranslationCardRoute(RegionTranslating& cards, StickerRoute& stickers)
    : cards_(cards), stickers_(stickers) {}

TranslationCardRoute::~TranslationCardRoute() = default;

void TranslationCardRoute::present(const QImage& image, const QRectF& rect) {
    cards_.present(image, rect, actions());
}

RegionTranslating::Actions TranslationCardRoute::actions() {
    const QPointer<TranslationCardRoute> self(this);
    RegionTranslating::Actions actions;
    actions.copyText = [](const QString& text) {
        OwnClipboard::writeString(OwnClipboardWrite::derived, text);
    };
    actions.pin = [self](const StickerPayload& payload, std::optional<QRectF> frame) {
        if (self)
            self->stickers_.pinAt(payload, frame);
    };
    return actions;
}
