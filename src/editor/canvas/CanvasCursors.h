#pragma once
// The annotation canvas's drawn pointers: the double-headed resize arrow that turns
// with an element, the corner-radius and leader glyphs, the marquee crosshair, the
// arrow with a plus or minus badge, the curved rotation arrow, the brush ring and the
// step-badge preview. They need no canvas: the region overlay and the sticker crop
// handles use the resize arrow, the live overlay the brush and badge cursors.
//
// Sizes and hot spots are in device-independent pixels; each cursor is drawn for the
// device pixel ratio asked for. Every cursor is made once per quantised key and ratio
// and kept for the life of the process. Main thread only.
#include "annotation/Handle.h"
#include "annotation/RGBAColor.h"

#include <QCursor>
#include <QString>
#include <optional>

namespace CanvasCursors {

// Cache keys. Angles are whole multiples of 15 degrees.
// The axis angle of a box handle's arrow on screen (counter-clockwise), 0...165.
int resizeKey(RectHandle handle, double rotationDegrees);
// The turn of the corner-radius glyph, 0...345; 0 is the unturned glyph.
int cornerRadiusKey(double rotationDegrees);
// The outward direction of the rotation arrow on screen (counter-clockwise), 0...345.
int rotationKey(double outwardViewDegrees);
// Brush ring and badge diameters as drawn: rounded, clamped to 4...96 and 16...128.
int brushDiameter(double diameter);
int badgeDiameter(double diameter);
// "<diameter>-<red>-<green>-<blue>"; the colour's alpha takes no part.
QString brushKey(double diameter, const RGBAColor& color);
// "<label>-<red>-<green>-<blue>-<diameter>".
QString badgeKey(const QString& label, const RGBAColor& color, double diameter);
// A number as its shortest round-tripping decimal text ("4", "0.23", "1e-07").
QString shortestDecimal(double value);

// The double-headed arrow of a box handle on an element turned by `rotationDegrees`
// (clockwise on screen); none for any other handle.
std::optional<QCursor> resizeCursor(const Handle& handle, double rotationDegrees, qreal devicePixelRatio);
// The unturned corner-radius glyph, and the glyph turned with an element.
QCursor cornerRadiusCursor(qreal devicePixelRatio);
QCursor cornerRadiusCursor(double rotationDegrees, qreal devicePixelRatio);
QCursor leaderSpawnCursor(qreal devicePixelRatio);
// The system crosshair with a marching-ants rectangle; its hot spot is the crosshair's.
QCursor marqueeCursor(qreal devicePixelRatio);
// The system arrow with a minus or plus badge; its hot spot is the arrow's.
QCursor pointDeleteCursor(qreal devicePixelRatio);
QCursor pointAddCursor(qreal devicePixelRatio);
// A ring of the stroke's on-screen diameter in its colour, with a contrasting rim.
QCursor brushCursor(double diameter, const RGBAColor& color, qreal devicePixelRatio);
// The next step badge as it will look: a filled circle with the label's first line.
QCursor badgeCursor(const QString& label, const RGBAColor& color, double diameter, qreal devicePixelRatio);
// A curved double arrow bulging toward `outwardViewDegrees` (counter-clockwise on screen).
QCursor rotationCursor(double outwardViewDegrees, qreal devicePixelRatio);

} // namespace CanvasCursors
