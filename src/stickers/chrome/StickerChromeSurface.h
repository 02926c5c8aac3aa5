#pragma once
// A sticker's chrome (its row of control panels above the sticker) as the reveal rules
// drive it. The chrome overlay implements it; frames are global screen points, y upwards.
#include <QRectF>

class StickerChromeSurface {
public:
    virtual ~StickerChromeSurface() = default;

    virtual bool isVisible() const = 0;
    // Lays the panels out around the sticker's frame.
    virtual void layout(const QRectF& stickerFrame) = 0;
    // Lays them out, attaches them above the sticker and fades them in; visible afterwards.
    virtual void reveal(const QRectF& stickerFrame) = 0;
    // Lays them out and shows every panel at that alpha at once; visible exactly while the
    // alpha is above 0.001.
    virtual void setRevealAlpha(double alpha, const QRectF& stickerFrame) = 0;
    // Fades the panels out.
    virtual void hide() = 0;
    // The sticker's frame united with the panels' frames.
    virtual QRectF interactionFrame(const QRectF& stickerFrame) const = 0;
};
