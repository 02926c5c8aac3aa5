#include "capture/screenshot/LoupePainter.h"

#include "capture/screenshot/LoupeGeometry.h"
#include "screen/RegionSelectionChrome.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The loupe's shadow: offset 2 down, blur 6 (a Gaussian of sigma 3), black at 0.3.
constexpr double shadowOffset = 2;
constexpr double shadowSigma = 3;
constexpr double shadowAlpha = 0.3;
constexpr double shadowPad = 4 * shadowSigma;
constexpr double ringWidth = 1.5;
constexpr float crosshairAlpha = 0.45f;

QRectF toWidget(const QRectF& viewRect, double viewHeight) {
    return {viewRect.x(), viewHeight - viewRect.y() - viewRect.height(), viewRect.width(), viewRect.height()};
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

// The blurred disc of the shadow in device pixels, made once per device pixel ratio:
// blurring on every redraw would cost more than the rest of the loupe.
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
    return *cache.insert(key, image);
}

// Where the painter's logical coordinates land on its device. Under a plain translation
// the loupe is composed in device pixels and blended unscaled, Qt's cheapest path;
// under any other transform the images go through it like anything else.
struct DeviceMapping {
    bool direct = false;
    QPointF offset;
    double ratio = 1;

    QPointF toDevice(const QPointF& p) const { return (p + offset) * ratio; }
    QRectF toDevice(const QRectF& r) const { return {toDevice(r.topLeft()), r.size() * ratio}; }
};

DeviceMapping mappingOf(const QPainter& painter) {
    DeviceMapping m;
    const QPaintDevice* device = painter.device();
    m.ratio = device ? device->devicePixelRatioF() : 1.0;
    const QTransform& world = painter.worldTransform();
    m.direct = world.type() <= QTransform::TxTranslate;
    if (m.direct)
        m.offset = QPointF(world.dx(), world.dy());
    return m;
}

// An image in device pixels and the device pixel of its top-left corner.
struct DeviceImage {
    QImage image;
    QPoint origin;
};

void blit(QPainter& painter, const DeviceMapping& m, const DeviceImage& d) {
    if (d.image.isNull())
        return;
    if (m.direct) {
        painter.save();
        painter.setWorldTransform(QTransform::fromScale(1 / m.ratio, 1 / m.ratio));
        painter.drawImage(d.origin, d.image);
        painter.restore();
        return;
    }
    QImage image = d.image;
    image.setDevicePixelRatio(m.ratio);
    painter.drawImage(QPointF(d.origin) / m.ratio, image);
}

// Share of a device pixel inside an edge, for the pixel centre's signed distance from it
// (negative inside).
double inside(double distance) {
    return std::clamp(0.5 - distance, 0.0, 1.0);
}

// Share of a device pixel on a line of the given width centred on an edge.
double onLine(double distance, double width) {
    return std::max(0.0, std::min(distance + 0.5, width / 2) - std::max(distance - 0.5, -width / 2));
}

// Signed distance from a point to a rounded rectangle's outline (negative inside; inside
// the straight parts it is the distance to the nearer side, which is all the rim needs).
double roundedDistance(double x, double y, const QRectF& r, double radius) {
    const double qx = std::abs(x - r.center().x()) - (r.width() / 2 - radius);
    const double qy = std::abs(y - r.center().y()) - (r.height() / 2 - radius);
    if (qx > 0 && qy > 0)
        return std::sqrt(qx * qx + qy * qy) - radius;
    return std::max(qx, qy) - radius;
}

// One rounded rectangle of a small composition: filled, or outlined when `line` is set.
struct Shape {
    QRectF rect; // device pixels
    double radius = 0;
    QColor color;
    double line = 0;
};

// The shapes, later ones over earlier ones, smoothed at their edges, in device pixels.
// The labels' boxes are drawn this way: Qt's smoothed fills of a few dozen rows hand
// their spans to worker threads, which costs more than the fill itself.
DeviceImage composeShapes(const std::vector<Shape>& shapes) {
    QRectF bounds;
    for (const Shape& shape : shapes)
        bounds |= shape.rect;
    bounds.adjust(-1, -1, 1, 1);
    DeviceImage out;
    out.origin = QPoint(int(std::floor(bounds.left())), int(std::floor(bounds.top())));
    const QSize size(int(std::ceil(bounds.right())) - out.origin.x(),
                     int(std::ceil(bounds.bottom())) - out.origin.y());
    out.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (out.image.isNull())
        return {};
    struct Premultiplied {
        float r, g, b, a;
    };
    std::vector<Premultiplied> colors;
    for (const Shape& shape : shapes) {
        const float a = shape.color.alphaF();
        colors.push_back({shape.color.redF() * a, shape.color.greenF() * a, shape.color.blueF() * a, a});
    }
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.image.scanLine(y));
        const double cy = out.origin.y() + y + 0.5;
        for (int x = 0; x < size.width(); ++x) {
            const double cx = out.origin.x() + x + 0.5;
            float r = 0, g = 0, b = 0, a = 0;
            for (size_t i = 0; i < shapes.size(); ++i) {
                const Shape& shape = shapes[i];
                const double reach = shape.line / 2 + 1;
                if (cx < shape.rect.left() - reach || cx > shape.rect.right() + reach ||
                    cy < shape.rect.top() - reach || cy > shape.rect.bottom() + reach)
                    continue;
                // Well inside, a fill covers the whole pixel and an outline none of it.
                const double depth = shape.line > 0 ? shape.line / 2 + 0.5 : 0.5;
                const double ax = std::abs(cx - shape.rect.center().x()),
                             ay = std::abs(cy - shape.rect.center().y());
                const double hw = shape.rect.width() / 2, hh = shape.rect.height() / 2;
                float cover;
                if (shape.radius >= depth && ((ax <= hw - depth && ay <= hh - shape.radius) ||
                                              (ax <= hw - shape.radius && ay <= hh - depth)))
                    cover = shape.line > 0 ? 0 : 1;
                else {
                    const double d = roundedDistance(cx, cy, shape.rect, shape.radius);
                    cover = float(shape.line > 0 ? onLine(d, shape.line) : inside(d));
                }
                if (cover <= 0)
                    continue;
                const Premultiplied& c = colors[i];
                const float keep = 1 - c.a * cover;
                r = c.r * cover + r * keep;
                g = c.g * cover + g * keep;
                b = c.b * cover + b * keep;
                a = c.a * cover + a * keep;
            }
            line[x] =
                qRgba(int(r * 255 + 0.5f), int(g * 255 + 0.5f), int(b * 255 + 0.5f), int(a * 255 + 0.5f));
        }
    }
    return out;
}

// The loupe in device pixels: its shadow, and over it the sample magnified without
// smoothing over black, the crosshair over the middle column and row except the middle
// pixel, clipped to the circle with a smooth rim, and the white ring. Built here because
// Qt's scaled, clipped and textured fills of the same cost ten times more, and as one
// image so that one blend puts it on the display.
DeviceImage loupeDisc(const QImage& frozen, const LoupeGeometry::Layout& layout, const QRectF& loupe,
                      const QRectF& drawn, const DeviceMapping& m) {
    const QImage source =
        frozen.copy(layout.sample.crop).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double perPixel = layout.sample.pixelPoints * m.ratio;
    if (source.isNull() || !(perPixel > 0))
        return {};
    const int side = layout.sample.side, middle = side / 2;

    const QRectF circle = m.toDevice(loupe);
    const double radius = circle.width() / 2;
    const double ringHalf = ringWidth / 2 * m.ratio;
    const QPointF center = circle.center();
    // One device pixel round the ring for its smoothed edge.
    const double outer = radius + ringHalf + 1;
    // The shadow's square holds the disc with room to spare.
    const QImage& shadow = shadowImage(m.ratio);
    const QPointF shadowAt = m.toDevice(loupe.topLeft() + QPointF(-shadowPad, -shadowPad + shadowOffset));
    DeviceImage out;
    out.origin = QPoint(int(std::lround(shadowAt.x())), int(std::lround(shadowAt.y())));
    const int pixels = shadow.width();
    // Reused from draw to draw: a fresh buffer of this size is mapped anew by the
    // allocator each time, and its first writes fault page by page.
    static QImage buffer;
    if (buffer.size() != shadow.size())
        buffer = QImage(shadow.size(), QImage::Format_ARGB32_Premultiplied);
    if (buffer.isNull())
        return {};

    QColor accentColor = RegionSelectionChrome::accentColor();
    accentColor.setAlphaF(crosshairAlpha);
    const QRgb accent = accentColor.rgba64().premultiplied().toArgb32();
    const int accentKeep = 255 - qAlpha(accent);

    // The source pixel of every device column and row; the sample's edge repeats past it,
    // so the rim never reads beyond the sample.
    const QPointF drawnDevice = m.toDevice(drawn.topLeft());
    const auto sourceIndex = [&](int device, double drawnStart) {
        return std::clamp(int(std::floor((device + 0.5 - drawnStart) / perPixel)), 0, side - 1);
    };
    std::vector<int> columns(static_cast<size_t>(pixels));
    for (int x = 0; x < pixels; ++x)
        columns[size_t(x)] = sourceIndex(out.origin.x() + x, drawnDevice.x());

    // One magnified row per source row, reused by every device row it covers.
    std::vector<QRgb> rowPixels(static_cast<size_t>(pixels));
    int builtRow = -1;
    // Inside `solid` of the centre only the sample shows; past `outer` nothing does.
    const double solid = std::max(0.0, radius - ringHalf - 1);
    for (int y = 0; y < pixels; ++y) {
        auto* line = reinterpret_cast<QRgb*>(buffer.scanLine(y));
        const auto* under = reinterpret_cast<const QRgb*>(shadow.constScanLine(y));
        std::memcpy(line, under, size_t(pixels) * sizeof(QRgb));
        const double dy = out.origin.y() + y + 0.5 - center.y();
        if (std::abs(dy) >= outer)
            continue;
        const int row = sourceIndex(out.origin.y() + y, drawnDevice.y());
        if (row != builtRow) {
            const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(row));
            for (int x = 0; x < pixels; ++x) {
                const int column = columns[size_t(x)];
                // Over black: a transparent frozen pixel shows black.
                QRgb pixel = from[column] | 0xff000000u;
                if ((column == middle) != (row == middle))
                    pixel = qRgba(qRed(accent) + qRed(pixel) * accentKeep / 255,
                                  qGreen(accent) + qGreen(pixel) * accentKeep / 255,
                                  qBlue(accent) + qBlue(pixel) * accentKeep / 255, 255);
                rowPixels[size_t(x)] = pixel;
            }
            builtRow = row;
        }
        const double edge = std::sqrt(outer * outer - dy * dy);
        const double solidHalf = dy * dy < solid * solid ? std::sqrt(solid * solid - dy * dy) : -1;
        const double cx = center.x() - out.origin.x() - 0.5;
        const int first = std::max(0, int(std::floor(cx - edge)));
        const int last = std::min(pixels - 1, int(std::ceil(cx + edge)));
        int solidFirst = last + 1, solidLast = last;
        if (solidHalf > 0) {
            solidFirst = std::max(first, int(std::floor(cx - solidHalf)) + 1);
            solidLast = std::min(last, int(std::ceil(cx + solidHalf)) - 1);
            if (solidFirst <= solidLast)
                std::memcpy(line + solidFirst, rowPixels.data() + solidFirst,
                            size_t(solidLast - solidFirst + 1) * sizeof(QRgb));
        }
        for (int x = first; x <= last; ++x) {
            if (x == solidFirst && solidFirst <= solidLast) {
                x = solidLast;
                continue;
            }
            const double dx = x - cx;
            const double d = std::sqrt(dx * dx + dy * dy) - radius;
            const auto fill = int(inside(d) * 256 + 0.5);
            const auto ring = int(onLine(d, 2 * ringHalf) * 256 + 0.5);
            const QRgb p = rowPixels[size_t(x)];
            // The sample clipped to the circle, white over it on the ring, all over the shadow.
            const int alpha = (((255 * fill) >> 8) * (256 - ring) + 255 * ring) >> 8;
            const int keep = 255 - alpha;
            const QRgb s = under[x];
            const auto mixed = [&](int channel, int shadowChannel) {
                return ((((channel * fill) >> 8) * (256 - ring) + 255 * ring) >> 8) +
                       shadowChannel * keep / 255;
            };
            line[x] = qRgba(mixed(qRed(p), qRed(s)), mixed(qGreen(p), qGreen(s)), mixed(qBlue(p), qBlue(s)),
                            alpha + qAlpha(s) * keep / 255);
        }
    }
    out.image = buffer;
    return out;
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
    const DeviceMapping m = mappingOf(painter);

    blit(painter, m, loupeDisc(frozen, *layout, loupe, toWidget(layout->drawn, H), m));

    const QString label = LoupeGeometry::coordinateLabel(point, scale, H, layout->sample.zoom);
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const QSizeF textSize(metrics.horizontalAdvance(label), metrics.height());
    const QRectF box = toWidget(LoupeGeometry::labelBox(layout->loupe, textSize), H);
    blit(painter, m, composeShapes({{m.toDevice(box), 3 * m.ratio, QColor::fromRgbF(0, 0, 0, 0.75f)}}));
    painter.save();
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

    const DeviceMapping m = mappingOf(painter);
    const QColor swatchColor(color.r, color.g, color.b);
    blit(painter, m,
         composeShapes({{m.toDevice(tag), 4 * m.ratio, QColor::fromRgbF(0, 0, 0, 0.78f)},
                        {m.toDevice(swatch), 2 * m.ratio, swatchColor},
                        {m.toDevice(swatch), 2 * m.ratio, QColor::fromRgbF(1, 1, 1, 0.6f), 0.5 * m.ratio}}));
    painter.save();
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(QRectF(swatch.right() + 5, tag.center().y() - textSize.height() / 2,
                            textSize.width() + 1, textSize.height()),
                     Qt::AlignLeft | Qt::AlignTop, text);
    painter.restore();
}

} // namespace LoupePainter
