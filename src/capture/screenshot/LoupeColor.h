#pragma once

#include <QPointF>
#include <QString>
#include <optional>

class Clipboard;
class QImage;

// The colour under the loupe and its texts. Colours are 8-bit sRGB, as a frozen pixel
// drawn over nothing gives them (premultiplied, so a half-transparent pixel is darker).
namespace LoupeColor {

// The notation of a colour copy.
enum class ColorFormat { hex, rgb, hsl };

struct PixelColor {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const PixelColor&) const = default;
};

// "#1E90FF"
QString hexString(const PixelColor& color);
// "rgb(30, 144, 255)"
QString rgbString(const PixelColor& color);
// "hsl(210, 100%, 56%)": hue in degrees, saturation and lightness in per cent, rounded.
QString hslString(const PixelColor& color);
QString text(ColorFormat format, const PixelColor& color);

// The overlay's pixelColor(at:): the frozen pixel under a view point (y upwards, view
// height `viewHeight`), or nothing off the image or without one.
std::optional<PixelColor> pixelColor(const QImage& frozen, double scale, double viewHeight,
                                     const QPointF& point);

// The overlay's copyColorUnderCursor(_:): writes the colour text of the pixel under the
// loupe point to the clipboard as a derived own write. False, with nothing written, when
// the loupe is hidden or has no colour; true otherwise, and the overlay then ends the
// session as cancelled (a cancelled Finished report), whatever the write gave.
bool copyColorUnderCursor(ColorFormat format, const QImage& frozen, double scale, double viewHeight,
                          const std::optional<QPointF>& loupePoint, Clipboard& clipboard);

} // namespace LoupeColor
