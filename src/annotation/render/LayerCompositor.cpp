#include "annotation/render/LayerCompositor.h"
#include "annotation/render/ImageFilters.h"
#include <QPaintDevice>
#include <cmath>

namespace LayerCompositor {

double shadowReach(const Shadow& shadow) {
    const double blur =
        std::isfinite(shadow.blur) ? std::clamp(shadow.blur, 0.0, 2 * ImageFilters::maximumSigma) : 0;
    const double dx = std::isfinite(shadow.offset.width()) ? std::abs(shadow.offset.width()) : 0;
    const double dy = std::isfinite(shadow.offset.height()) ? std::abs(shadow.offset.height()) : 0;
    // Beyond this a shadow lies off any canvas; the cap keeps pixel arithmetic in range.
    return std::min(std::ceil(1.5 * blur + std::max(dx, dy)) + 2, double(1 << 16));
}

QImage shadowOf(const QImage& layer, const QColor& color, double blur) {
    QImage alpha = layer.convertToFormat(QImage::Format_Alpha8);
    // The blur is the shadow's softness as drawing systems state it: about two standard deviations.
    if (std::isfinite(blur) && blur > 0)
        ImageFilters::gaussianBlurAlpha(alpha, blur / 2);
    QImage shadow(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    const int scale = std::clamp(int(std::lround(color.alphaF() * 256)), 0, 256);
    const int r = color.red(), g = color.green(), b = color.blue();
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar* in = alpha.constScanLine(y);
        auto* out = reinterpret_cast<quint32*>(shadow.scanLine(y));
        for (int x = 0; x < alpha.width(); ++x) {
            const uint a = (uint(in[x]) * uint(scale)) >> 8;
            out[x] = (a << 24) | (((uint(r) * a) / 255) << 16) | (((uint(g) * a) / 255) << 8) |
                     ((uint(b) * a) / 255);
        }
    }
    return shadow;
}

void paintInLayer(QPainter& target, const QRectF& bounds, const std::optional<Shadow>& shadow, bool drawBody,
                  const std::function<void(QPainter&)>& paint) {
    QPaintDevice* device = target.device();
    if (!device)
        return;
    const QRect deviceRect(0, 0, device->width(), device->height());
    const double reach = shadow ? shadowReach(*shadow) : 0;
    // The shape may lie outside the device while its shadow falls inside; anything
    // farther out cannot show, which also keeps huge bounds within integer range.
    const QRectF reachable = QRectF(deviceRect).adjusted(-reach - 4, -reach - 4, reach + 4, reach + 4);
    const QRectF mapped = target.transform().mapRect(bounds).adjusted(-2, -2, 2, 2);
    if (!std::isfinite(mapped.x()) || !std::isfinite(mapped.y()) || !std::isfinite(mapped.width()) ||
        !std::isfinite(mapped.height()))
        return;
    const QRect layerRect = mapped.intersected(reachable).toAlignedRect();
    if (layerRect.isEmpty())
        return;
    const int grow = int(reach);
    const QRect paddedRect = layerRect.adjusted(-grow, -grow, grow, grow)
                                 .intersected(deviceRect.adjusted(-grow, -grow, grow, grow));

    QImage layer(paddedRect.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHints(target.renderHints());
        p.setTransform(target.transform() * QTransform::fromTranslate(-paddedRect.x(), -paddedRect.y()));
        paint(p);
    }
    target.save();
    target.resetTransform();
    if (shadow) {
        const QImage cast = shadowOf(layer, shadow->color, shadow->blur);
        const QPointF offset(std::isfinite(shadow->offset.width()) ? shadow->offset.width() : 0,
                             std::isfinite(shadow->offset.height()) ? -shadow->offset.height() : 0);
        target.drawImage(QPointF(paddedRect.topLeft()) + offset, cast);
    }
    if (drawBody)
        target.drawImage(paddedRect.topLeft(), layer);
    target.restore();
}

} // namespace LayerCompositor
