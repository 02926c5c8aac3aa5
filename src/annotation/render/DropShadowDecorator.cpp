#include "annotation/render/DropShadowDecorator.h"
#include "annotation/render/LayerCompositor.h"
#include "platform/PngWriter.h"
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <cmath>

namespace DropShadowDecorator {
namespace {

// Canvases beyond this many pixels a side are refused (a bad scale or style).
constexpr double maximumSide = 1 << 15;

// Alpha values of the pixels along a line of the image, `step` apart.
QList<int> alphaStrip(const QImage& image, QPoint start, QPoint step, int count) {
    QList<int> values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(qAlpha(image.pixel(start + step * i)));
    return values;
}

template <typename Iterator> bool gradientPasses(Iterator begin, Iterator end, int limit) {
    int soft = 0;
    int seen = 0;
    for (Iterator it = begin; it != end && seen < limit; ++it, ++seen) {
        const int a = *it;
        if (a >= 240)
            return soft > 3;
        if (a > 16)
            ++soft;
    }
    return false;
}

// The image's rectangle, less a margin wide enough for rounded or ragged edges, when every
// pixel in it is opaque; empty otherwise or for small images.
QRect opaqueCore(const QImage& image) {
    constexpr int margin = 64;
    const QRect core = image.rect().adjusted(margin, margin, -margin, -margin);
    if (core.width() < margin || core.height() < margin)
        return {};
    if (!image.hasAlphaChannel())
        return core;
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_ARGB32)
        return {};
    for (int y = core.top(); y <= core.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = core.left(); x <= core.right(); ++x)
            if (qAlpha(row[x]) != 255)
                return {};
    }
    return core;
}

} // namespace

Insets Style::insets() const {
    double spread = 0, drop = 0;
    for (const Layer& layer : layers) {
        spread = std::max(spread, std::ceil(1.5 * layer.blurRadius));
        drop = std::max(drop, layer.offsetY);
    }
    return {std::max(spread - drop, 0.0), spread, spread + drop, spread};
}

Style Style::screenshot() {
    return Style{{Layer{16, 6, 0.22}, Layer{2, 1, 0.18}}};
}

QImage decorate(const QImage& image, double scale, const Style& style) {
    if (image.width() < 1 || image.height() < 1)
        return {};
    const double s = scale > 1 ? scale : 1;
    const Insets insets = style.insets();
    const double top = std::ceil(s * insets.top), left = std::ceil(s * insets.left);
    const double bottom = std::ceil(s * insets.bottom), right = std::ceil(s * insets.right);
    const double width = image.width() + left + right, height = image.height() + top + bottom;
    if (!std::isfinite(width) || !std::isfinite(height) || width > maximumSide || height > maximumSide ||
        top < 0 || left < 0)
        return {};
    QImage canvas(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return {};
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    const QPointF origin(left, top);
    const QRect imageRect(QPoint(int(left), int(top)), image.size());
    auto paintLayers = [&] {
        for (const Layer& layer : style.layers) {
            const LayerCompositor::Shadow shadow{
                QSizeF(0, -layer.offsetY * s), layer.blurRadius * s,
                QColor::fromRgbF(0, 0, 0, float(std::clamp(layer.opacity, 0.0, 1.0)))};
            LayerCompositor::paintInLayer(painter, QRectF(origin, QSizeF(image.size())), shadow, true,
                                          [&](QPainter& p) { p.drawImage(origin, image); });
        }
    };
    // Under an opaque core of the image nothing of the shadows shows: only the frame round
    // it is blurred (the layers render just what a clip can reach), the core is copied.
    const QRect core = opaqueCore(image).translated(imageRect.topLeft());
    if (style.layers.isEmpty()) {
        painter.drawImage(origin, image);
    } else if (core.isEmpty()) {
        paintLayers();
    } else {
        const QRect all = canvas.rect();
        const QList<QRect> frame{
            QRect(all.left(), all.top(), all.width(), core.top() - all.top()),
            QRect(all.left(), core.bottom() + 1, all.width(), all.bottom() - core.bottom()),
            QRect(all.left(), core.top(), core.left() - all.left(), core.height()),
            QRect(core.right() + 1, core.top(), all.right() - core.right(), core.height()),
        };
        for (const QRect& part : frame) {
            if (part.isEmpty())
                continue;
            painter.setClipRect(part);
            paintLayers();
        }
        painter.setClipRect(core);
        painter.drawImage(origin, image);
    }
    painter.end();
    return canvas;
}

QByteArray decoratePNG(const QByteArray& data, double scale, const Style& style) {
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    const QImage decorated = decorate(image, scale, style);
    return decorated.isNull() ? QByteArray() : PngWriter::encode(decorated);
}

bool looksDecorated(const QImage& image) {
    if (image.isNull() || !image.hasAlphaChannel())
        return false;
    const int w = image.width(), h = image.height();
    if (w < 24 || h < 24)
        return false;
    const QList<int> topRow = alphaStrip(image, {0, 0}, {1, 0}, w);
    const QList<int> bottomRow = alphaStrip(image, {0, h - 1}, {1, 0}, w);
    const QList<int> middleRow = alphaStrip(image, {0, h / 2}, {1, 0}, w);
    const QList<int> middleColumn = alphaStrip(image, {w / 2, 0}, {0, 1}, h);
    for (const QList<int>* strip : {&topRow, &bottomRow, &middleRow, &middleColumn})
        if (strip->first() > 16 || strip->last() > 16)
            return false;
    const int limit = std::min(std::max(w, h) / 2, 400);
    const int passes = int(gradientPasses(middleColumn.crbegin(), middleColumn.crend(), limit)) +
                       int(gradientPasses(middleRow.cbegin(), middleRow.cend(), limit)) +
                       int(gradientPasses(middleRow.crbegin(), middleRow.crend(), limit));
    return passes >= 2;
}

} // namespace DropShadowDecorator
