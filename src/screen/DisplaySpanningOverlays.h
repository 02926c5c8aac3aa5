#pragma once
#include <QList>
#include <QRectF>

class CaptureDisplays;

// Tells whether a window rectangle covers a whole display.
namespace DisplaySpanningOverlays {
// Every display in global display coordinates (top-left of the primary display, y down).
QList<QRectF> activeDisplayBounds(const CaptureDisplays& displays);
// True when the rectangle covers at least 0.9 of some display's width and height.
bool spans(const QRectF& rect, const QList<QRectF>& displays);
} // namespace DisplaySpanningOverlays
