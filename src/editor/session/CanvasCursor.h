#pragma once
// A pointer chosen for a place on an editing surface, described by what it shows. The input
// router chooses it for handles, elements and the marquee; each canvas for its own tools.
// `cursor` makes (or finds) the image, in the canvas's code.
#include "annotation/Handle.h"
#include "annotation/RGBAColor.h"

#include <QString>

class QCursor;

// A chosen pointer, described by what it shows; `cursor` makes (or finds) the image.
struct CanvasCursor {
    enum class Shape {
        // System pointers of the desktop's theme.
        arrow,
        crosshair,
        iBeam,
        openHand,
        resizeLeftRight,
        // Drawn ones (CanvasCursors).
        resize,
        cornerRadius,
        leaderSpawn,
        marquee,
        pointDelete,
        pointAdd,
        brush,
        badge,
        rotation
    };

    Shape shape = Shape::arrow;
    // resize: the box handle.
    RectHandle rectHandle = RectHandle::topLeft;
    // resize and cornerRadius: the element's angle (clockwise on screen); rotation: the
    // outward direction (counter-clockwise on screen).
    double degrees = 0;
    // brush and badge: the diameter in view points, the colour and (badge) the label.
    double diameter = 0;
    RGBAColor color;
    QString label;

    static CanvasCursor of(Shape shape) {
        CanvasCursor cursor;
        cursor.shape = shape;
        return cursor;
    }
    QCursor cursor(qreal devicePixelRatio) const;

    friend bool operator==(const CanvasCursor&, const CanvasCursor&) = default;
};
