#pragma once
// The desktop's pointer images, for cursors that draw on top of a system pointer
// (the marquee crosshair, the arrow with a plus or minus badge).
#include "platform/Platform.h"

#include <QImage>
#include <QPointF>

enum class CursorRole { arrow, crosshair, iBeam, openHand, resizeLeftRight };

struct CursorThemeImage {
    // Carries its device pixel ratio; never null.
    QImage image;
    // In device-independent pixels from the image's top-left corner.
    QPointF hotSpot;

    QSizeF logicalSize() const { return image.deviceIndependentSize(); }
};

class CursorTheme {
public:
    virtual ~CursorTheme() = default;

    // The pointer image of a role for a screen of this device pixel ratio; a plain drawn
    // one where the theme has none.
    virtual CursorThemeImage image(CursorRole role, qreal devicePixelRatio) const = 0;

    // Plain black-and-white pointers of the usual shape and 24-pixel size, for desktops
    // without a cursor theme (and for tests, which need fixed images).
    static CursorThemeImage drawn(CursorRole role, qreal devicePixelRatio);
};
