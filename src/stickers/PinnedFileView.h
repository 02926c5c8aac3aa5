#pragma once
// The content view of file stickers: the file's card under the card pointer layer, which
// moves and resizes the sticker and opens the file with its default application on a
// double click. There is no browse mode. While a fully transparent sticker is revealed,
// the card hides and the layer still takes double clicks and edge drags.
#include "stickers/PinnedContentPayload.h"
#include "stickers/PinnedStickerContentContext.h"
#include "stickers/PinnedStickerContentView.h"

class PinnedCardBackingView;
class PinnedFileCard;

class PinnedImageSessionController;
class Screens;
struct PinnedCardInteractionOverlay;

// The card layer of a sticker that shows a file (a file card, an audio card): its edges
// resize the sticker, hover, moves and right clicks go to the view's callbacks, and a
// double click opens the file.
PinnedCardInteractionOverlay fileCardOverlay(const QString& path, PinnedImageSessionController& session,
                                             const PinnedStickerContentCallbacks& callbacks,
                                             const Screens& screens);

class PinnedFileView final : public PinnedStickerContentView {
    Q_OBJECT
public:
    static constexpr double thumbnailMaxPixel = 512;

    PinnedFileView(const PinnedFilePayload& payload, PinnedImageSessionController& session,
                   PinnedStickerContentCallbacks callbacks, PinnedStickerContentContext context,
                   QWidget* parent = nullptr);

    PinnedFileCard* card() const { return card_; }
    PinnedCardBackingView* pointerLayer() const { return layer_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PinnedFileCard* card_;
    PinnedCardBackingView* layer_;
};
