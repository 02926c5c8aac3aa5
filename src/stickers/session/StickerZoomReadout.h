#pragma once
// The zoom percentage read-out a sticker's session shows while it zooms or resizes.
#include <QPointF>

class StickerZoomReadout {
public:
    virtual ~StickerZoomReadout() = default;
    // Shows or updates the percentage just above the point (global screen points) and
    // hides it one second after the latest call.
    virtual void show(int percent, const QPointF& above) = 0;
    virtual void hide() = 0;
};
