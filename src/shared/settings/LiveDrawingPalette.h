#pragma once
// The six colours of drawing on the live screen, in the order the toolbars show them; the
// presentation preferences store the last one by its index here.
#include "annotation/RGBAColor.h"

#include <QList>

namespace LiveDrawingPalette {
// Red, yellow, green, blue, white, black.
const QList<RGBAColor>& colors();
} // namespace LiveDrawingPalette
