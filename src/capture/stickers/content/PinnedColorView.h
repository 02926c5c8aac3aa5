#pragma once
// The content view of colour stickers. Plain for now: the colours in a grid of up to six
// columns, each swatch with its name and hexadecimal code in a label colour that reads on
// it, translucent colours over a checkerboard; the click-to-copy of one swatch and the
// card pointer layer come later.
#include "capture/stickers/content/PinnedColor.h"
#include "capture/stickers/content/PinnedStickerContentView.h"

class PinnedColorView final : public PinnedStickerContentView {
    Q_OBJECT
public:
    PinnedColorView(const PinnedColorPayload& payload, PinnedImageSessionController& session,
                    PinnedStickerContentCallbacks callbacks, QWidget* parent = nullptr);

    const PinnedColorPayload& payload() const { return payload_; }
    // Whether a swatch of the colour labels itself in dark ink: the colour, laid over
    // white, is light.
    static bool prefersDarkLabel(const PinnedColor& color);

private:
    PinnedColorPayload payload_;
};
