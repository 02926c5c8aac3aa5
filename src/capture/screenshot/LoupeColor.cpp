#include "capture/screenshot/LoupeColor.h"

#include "clipboard/OwnClipboard.h"

#include <QColorSpace>
#include <QImage>
#include <algorithm>
#include <cmath>

namespace LoupeColor {

QString hexString(const PixelColor& c) {
    return QStringLiteral("#%1%2%3")
        .arg(c.r, 2, 16, QChar(u'0'))
        .arg(c.g, 2, 16, QChar(u'0'))
        .arg(c.b, 2, 16, QChar(u'0'))
        .toUpper();
}

QString rgbString(const PixelColor& c) {
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.r).arg(c.g).arg(c.b);
}

QString hslString(const PixelColor& c) {
    const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double d = max - min;
    const double l = (max + min) / 2;
    double h = 0, s = 0;
    if (d != 0) {
        s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
        if (r == max)
            h = (g - b) / d + (g < b ? 6 : 0);
        else if (g == max)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h = h / 6 * 360;
    }
    // std::round takes halves away from zero.
    return QStringLiteral("hsl(%1, %2%, %3%)")
        .arg(qint64(std::round(h)))
        .arg(qint64(std::round(s * 100)))
        .arg(qint64(std::round(l * 100)));
}

QString text(ColorFormat format, const PixelColor& color) {
    switch (format) {
    case ColorFormat::hex:
        return hexString(color);
    case ColorFormat::rgb:
        return rgbString(color);
    case ColorFormat::hsl:
        return hslString(color);
    }
    return {};
}

std::optional<PixelColor> pixelColor(const QImage& frozen, double scale, double viewHeight,
                                     const QPointF& point) {
    if (frozen.isNull())
        return std::nullopt;
    const double x = std::floor(point.x() * scale);
    const double y = std::floor(scale * (viewHeight - point.y()));
    if (!(x >= 0 && x < frozen.width() && y >= 0 && y < frozen.height()))
        return std::nullopt;
    QImage pixel = frozen.copy(int(x), int(y), 1, 1);
    if (pixel.isNull())
        return std::nullopt;
    // A frozen image without a colour space is taken as sRGB already.
    const QColorSpace space = pixel.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb)) {
        pixel.convertToColorSpace(QColorSpace::SRgb);
        if (pixel.isNull())
            return std::nullopt;
    }
    pixel.convertTo(QImage::Format_RGBA8888_Premultiplied);
    if (pixel.isNull())
        return std::nullopt;
    const uchar* bytes = pixel.constScanLine(0);
    return PixelColor{bytes[0], bytes[1], bytes[2]};
}

bool copyColorUnderCursor(ColorFormat format, const QImage& frozen, double scale, double viewHeight,
                          const std::optional<QPointF>& loupePoint, Clipboard& clipboard) {
    if (!loupePoint)
        return false;
    const auto color = pixelColor(frozen, scale, viewHeight, *loupePoint);
    if (!color)
        return false;
    OwnClipboard::writeString(OwnClipboardWrite::derived, text(format, *color), clipboard);
    return true;
}

} // namespace LoupeColor
