#pragma once
// Pixels read from the X server as QImages.
#include <QImage>
#include <QRect>
#include <xcb/xcb.h>

namespace XcbPixels {
// The screen stores 24-bit colour in 32-bit little-endian pixels (0x00RRGGBB).
bool rootFormatSupported(xcb_connection_t* connection, const xcb_screen_t* screen);
// A copy of 0x..RRGGBB pixels with the alpha byte set to opaque.
QImage opaqueImage(const uchar* pixels, int width, int height);
// Rows [first, last) of such pixels (tightly packed, `width` per row, starting at row 0)
// copied opaque into the same rows of an ARGB32 image of that width.
void copyOpaqueRows(const uchar* pixels, int width, int first, int last, QImage& image);
// GetImage of a drawable's rectangle; depth 32 keeps its (premultiplied) alpha.
QImage getImage(xcb_connection_t* connection, xcb_drawable_t drawable, const QRect& rect);
} // namespace XcbPixels
