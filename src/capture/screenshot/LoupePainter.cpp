#include "capture/screenshot/LoupePainter.h"

#include "capture/screen/RegionSelectionChrome.h"
#include "capture/screenshot/LoupeGeometry.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <vector>

namespace {

// The loupe's shadow: offset 2 down, blur 6 (a Gaussian of sigma 3), black at 0.3.
constexpr double shadowOffset = 2;
constexpr double shadowSigma = 3;
constexpr double shadowAlpha = 0.3;
constexpr double shadowPad = 4 * shadowSigma;

QRectF toWidget(const QRectF& viewRect, double viewHeight) {
    return {viewRect.x(), viewHeight - viewRect.y() - viewRect.height(), viewRect.width(), viewRect.height()};
}

QPointF toWidget(const QPointF& viewPoint, double viewHeight) {
    return {viewPoint.x(), viewHeight - viewPoint.y()};
}

// Blurs the alpha of a premultiplied black image in place, one direction at a time.
void blurAlpha(QImage& image, double sigma) {
    const int radius = int(std::ceil(3 * sigma));
    std::vector<double> kernel(size_t(2 * radius + 1));
    double total = 0;
    for (int i = -radius; i <= radius; ++i)
        total += kernel[size_t(i + radius)] = std::exp(-(i * i) / (2 * sigma * sigma));
    for (double& k : kernel)
        k /= total;
    const int w = image.width(), h = image.height();
    std::vector<double> in(size_t(w) * size_t(h)), out(in.size());
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            in[size_t(y) * w + x] = qAlpha(line[x]);
    }
    const auto pass = [&](bool horizontal) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double sum = 0;
                for (int i = -radius; i <= radius; ++i) {
                    const int sx = horizontal ? x + i : x, sy = horizontal ? y : y + i;
                    if (sx >= 0 && sx < w && sy >= 0 && sy < h)
                        sum += kernel[size_t(i + radius)] * in[size_t(sy) * w + sx];
                }
                out[size_t(y) * w + x] = sum;
            }
        in.swap(out);
    };
    pass(true);
    pass(false);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(0, 0, 0, std::clamp(int(std::lround(in[size_t(y) * w + x])), 0, 255));
    }
}

// The blurred disc of the shadow, made once per device pixel ratio: blurring on every
// redraw would cost more than the rest of the loupe.
const QImage& shadowImage(double ratio) {
    static QHash<int, QImage> cache;
    const int key = int(std::lround(ratio * 100));
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    const double side = LoupeGeometry::diameter + 2 * shadowPad;
    const int pixels = int(std::ceil(side * ratio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(ratio, ratio);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0, 0, 0, float(shadowAlpha)));
        p.drawEllipse(QRectF(shadowPad, shadowPad, LoupeGeometry::diameter, LoupeGeometry::diameter));
    }
    blurAlpha(image, shadowSigma * ratio);
    image.setDevicePixelRatio(ratio);
    return *cache.insert(key, image);
}

double deviceRatio(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    return device ? device->devicePixelRatioF() : 1.0;
}

} // namespace

namespace LoupePainter {

QFont labelFont() {
    QFont font;
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont tagFont() {
    QFont font;
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void drawLoupe(QPainter& painter, const QImage& frozen, double scale, const QRectF& bounds,
               const QPointF& point, double loupeZoom, const std::optional<QRectF>& avoiding,
               bool showColor) {
    if (frozen.isNull())
        return;
    const auto layout = LoupeGeometry::layout(point, scale, bounds, frozen.size(), loupeZoom, avoiding);
    if (!layout)
        return;
    const double H = bounds.height();
    const QRectF loupe = toWidget(layout->loupe, H);
    const QRectF drawn = toWidget(layout->drawn, H);
    const double u = layout->sample.pixelPoints;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);

    const QImage& shadow = shadowImage(deviceRatio(painter));
    painter.drawImage(loupe.topLeft() + QPointF(-shadowPad, -shadowPad + shadowOffset), shadow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(loupe);

    // The sample fills the circle as a texture: only the small crop is read, and the
    // circle's edge stays smooth where a clip would cut it hard.
    QBrush pixels(frozen.copy(layout->sample.crop));
    pixels.setTransform(QTransform::fromTranslate(drawn.x(), drawn.y()).scale(u, u));
    painter.save();
    painter.setClipRect(drawn, Qt::IntersectClip);
    painter.setBrush(pixels);
    painter.drawEllipse(loupe);
    painter.restore();

    painter.save();
    QPainterPath circle;
    circle.addEllipse(loupe);
    painter.setClipPath(circle, Qt::IntersectClip);
    QColor accent = RegionSelectionChrome::accentColor();
    accent.setAlphaF(0.45f);
    painter.setPen(QPen(accent, u, Qt::SolidLine, Qt::FlatCap));
    for (const QLineF& segment : layout->crosshair)
        painter.drawLine(QLineF(toWidget(segment.p1(), H), toWidget(segment.p2(), H)));
    painter.restore();

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawEllipse(loupe);

    const QString label = LoupeGeometry::coordinateLabel(point, scale, H, layout->sample.zoom);
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const QSizeF textSize(metrics.horizontalAdvance(label), metrics.height());
    const QRectF box = toWidget(LoupeGeometry::labelBox(layout->loupe, textSize), H);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.75f));
    painter.drawRoundedRect(box, 3, 3);
    painter.setPen(Qt::white);
    painter.setFont(font);
    // 4 in from the left and 2 up from the bottom of the box.
    painter.drawText(
        QRectF(box.left() + 4, box.bottom() - 2 - textSize.height(), textSize.width() + 1, textSize.height()),
        Qt::AlignLeft | Qt::AlignTop, label);
    painter.restore();

    if (showColor)
        if (const auto color = LoupeColor::pixelColor(frozen, scale, H, point))
            drawColorTag(painter, *color, layout->loupe, bounds);
}

void drawColorTag(QPainter& painter, const LoupeColor::PixelColor& color, const QRectF& loupe,
                  const QRectF& bounds) {
    const double H = bounds.height();
    const QString text = LoupeColor::hexString(color);
    const QFont font = tagFont();
    const QFontMetricsF metrics(font);
    const QSizeF textSize(metrics.horizontalAdvance(text), metrics.height());
    const QRectF tagView = LoupeGeometry::colorTagBox(loupe, textSize, bounds);
    const QRectF tag = toWidget(tagView, H);
    const QRectF swatch = toWidget(LoupeGeometry::colorSwatch(tagView), H);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.78f));
    painter.drawRoundedRect(tag, 4, 4);
    painter.setBrush(QColor(color.r, color.g, color.b));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.6f), 0.5));
    painter.drawRoundedRect(swatch, 2, 2);
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(QRectF(swatch.right() + 5, tag.center().y() - textSize.height() / 2,
                            textSize.width() + 1, textSize.height()),
                     Qt::AlignLeft | Qt::AlignTop, text);
    painter.restore();
}

} // namespace LoupePainter
