#pragma once
// The sticker window as its session moves and sizes it, in global screen points (origin at
// the bottom-left of the primary display, y upwards). The window controller adapts the
// sticker panel to it.
#include <QRectF>

class StickerWindowFrame {
public:
    virtual ~StickerWindowFrame() = default;
    virtual QRectF frame() const = 0;
    // At once, redrawn.
    virtual void setFrame(const QRectF& frame) = 0;
};
