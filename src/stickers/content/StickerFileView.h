#pragma once
// The content view of file stickers: the file's card under the card pointer layer, which
// moves and resizes the sticker and opens the file with its default application on a
// double click. There is no browse mode. While a fully transparent sticker is revealed,
// the card hides and the layer still takes double clicks and edge drags.
#include "stickers/content/StickerContentContext.h"
#include "stickers/content/StickerContentView.h"
#include "stickers/model/StickerPayload.h"

class StickerCardInputLayer;
class StickerFileCard;

class StickerSessionController;
class Screens;
struct StickerCardInteractionOverlay;

// The card layer of a sticker that shows a file (a file card, an audio card): its edges
// resize the sticker, hover, moves and right clicks go to the view's callbacks, and a
// double click opens the file.
StickerCardInteractionOverlay fileCardOverlay(const QString& path, StickerSessionController& session,
                                              const StickerContentCallbacks& callbacks,
                                              const Screens& screens);

class StickerFileView final : public StickerContentView {
    Q_OBJECT
public:
    static constexpr double thumbnailMaxPixel = 512;

    StickerFileView(const StickerFilePayload& payload, StickerSessionController& session,
                    StickerContentCallbacks callbacks, StickerContentContext context,
                    QWidget* parent = nullptr);

    StickerFileCard* card() const { return card_; }
    StickerCardInputLayer* pointerLayer() const { return layer_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    StickerFileCard* card_;
    StickerCardInputLayer* layer_;
};
