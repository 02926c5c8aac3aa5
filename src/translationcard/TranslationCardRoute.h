#pragma once
#include "translationcard/RegionTranslating.h"

#include <QObject>

class StickerRoute;

// The road of a translated region: its card, whose copy button puts the text on the
// clipboard and whose pin button makes a sticker. Main thread.
class TranslationCardRoute final : public QObject {
    Q_OBJECT
public:
    // Both outlive the route.
    TranslationCardRoute(RegionTranslating& cards, StickerRoute& stickers);
    ~TranslationCardRoute() override;

    void present(const QImage& image, const QRectF& rect);
    // What every translation card's copy and pin buttons do.
    RegionTranslating::Actions actions();

private:
    RegionTranslating& cards_;
    StickerRoute& stickers_;
};
