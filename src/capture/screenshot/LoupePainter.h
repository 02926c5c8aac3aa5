#pragma once
#include "capture/screenshot/LoupeColor.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <optional>

class QImage;
class QPainter;

// Draws the loupe: a round, magnified view of the frozen pixels round the pointer with
// a crosshair over the middle pixel, its pixel coordinates and zoom underneath and,
// when asked, the middle pixel's colour as a hexadecimal tag. Inputs are in the
// overlay's view space (y upwards, origin at the bottom-left of `bounds`, which is the
// view's bounds); the painter is in Qt widget coordinates (y down) over the same view,
// as the overlay's paint event hands it out.
namespace LoupePainter {

QFont labelFont();
QFont tagFont();

// The overlay's drawLoupe(at:ctx:avoiding:showColor:): nothing without a frozen image or
// when the image is smaller than the sample.
void drawLoupe(QPainter& painter, const QImage& frozen, double scale, const QRectF& bounds,
               const QPointF& point, double loupeZoom, const std::optional<QRectF>& avoiding, bool showColor);

// The overlay's drawColorTag(r:g:b:loupeRect:) for the loupe's square in view space.
void drawColorTag(QPainter& painter, const LoupeColor::PixelColor& color, const QRectF& loupe,
                  const QRectF& bounds);

} // namespace LoupePainter
