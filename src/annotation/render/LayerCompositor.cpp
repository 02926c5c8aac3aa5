#include "annotation/render/LayerCompositor.h"
#include "annotation/render/ImageFilters.h"
#include "platform/ImageMemory.h"
#include "platform/ParallelRanges.h"
#include <QMutex>
#include <QPaintDevice>
#include <cmath>
#include <cstring>
#include <list>
#include <optional>

namespace LayerCompositor {

double shadowReach(const Shadow& shadow) {
    const double blur =
        std::isfinite(shadow.blur) ? std::clamp(shadow.blur, 0.0, 2 * ImageFilters::maximumSigma) : 0;
    const double dx = std::isfinite(shadow.offset.width()) ? std::abs(shadow.offset.width()) : 0;
    const double dy = std::isfinite(shadow.offset.height()) ? std::abs(shadow.offset.height()) : 0;
    // Beyond this a shadow lies off any canvas; the cap keeps pixel arithmetic in range.
    return std::min(std::ceil(1.5 * blur + std::max(dx, dy)) + 2, double(1 << 16));
}

namespace {

QImage castShadow(const QImage& alpha8, const QColor& color, double blur) {
    QImage alpha = alpha8;
    // The blur is the shadow's softness as drawing systems state it: about two standard deviations.
    if (std::isfinite(blur) && blur > 0)
        ImageFilters::gaussianBlurAlpha(alpha, blur / 2);
    QImage shadow = ImageMemory::uninitialized(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    const int scale = std::clamp(int(std::lround(color.alphaF() * 256)), 0, 256);
    const int r = color.red(), g = color.green(), b = color.blue();
    if (shadow.isNull())
        return {};
    const uchar* inBits = alpha.constBits();
    uchar* outBits = shadow.bits();
    // Rows on all cores: most of this is the first touch of the fresh image's pages.
    parallelRanges(alpha.height(), 64, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const uchar* in = inBits + y * alpha.bytesPerLine();
            auto* out = reinterpret_cast<quint32*>(outBits + y * shadow.bytesPerLine());
            for (int x = 0; x < alpha.width(); ++x) {
                const uint a = (uint(in[x]) * uint(scale)) >> 8;
                out[x] = (a << 24) | (((uint(r) * a) / 255) << 16) | (((uint(g) * a) / 255) << 8) |
                         ((uint(b) * a) / 255);
            }
        }
    });
    return shadow;
}

// Only the pixels of each row: the padding at a row's end is left uninitialised by the
// conversion, so counting it would make equal alphas differ.
size_t alphaHash(const QImage& alpha) {
    size_t hash = 0;
    for (int y = 0; y < alpha.height(); ++y)
        hash = qHashBits(alpha.constScanLine(y), size_t(alpha.width()), hash);
    return hash;
}

bool sameAlpha(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width())) != 0)
            return false;
    }
    return true;
}

// Shadows recently cast, found again by the exact alpha that cast them: a canvas redraws
// every element on each frame of a drag, and all but the dragged one cast the same shadow.
class ShadowCache {
public:
    std::optional<QImage> find(const QImage& alpha, size_t hash, quint64 color, double blur) {
        QMutexLocker lock(&mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->hash != hash || it->color != color || it->blur != blur || !sameAlpha(it->alpha, alpha))
                continue;
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front().shadow;
        }
        return std::nullopt;
    }

    void insert(const QImage& alpha, size_t hash, quint64 color, double blur, const QImage& shadow) {
        const qsizetype bytes = alpha.sizeInBytes() + shadow.sizeInBytes();
        if (bytes > capacity / 4)
            return;
        QMutexLocker lock(&mutex_);
        entries_.push_front({alpha, hash, color, blur, shadow, bytes});
        bytes_ += bytes;
        while (bytes_ > capacity && !entries_.empty()) {
            bytes_ -= entries_.back().bytes;
            entries_.pop_back();
        }
    }

private:
    static constexpr qsizetype capacity = qsizetype(64) << 20;
    struct Entry {
        QImage alpha;
        size_t hash;
        quint64 color;
        double blur;
        QImage shadow;
        qsizetype bytes;
    };
    QMutex mutex_;
    std::list<Entry> entries_;
    qsizetype bytes_ = 0;
};

ShadowCache& shadowCache() {
    static ShadowCache cache;
    return cache;
}

} // namespace

QImage shadowOf(const QImage& layer, const QColor& color, double blur) {
    const QImage alpha = layer.convertToFormat(QImage::Format_Alpha8);
    if (!(std::isfinite(blur) && blur > 0))
        return castShadow(alpha, color, blur);
    const size_t hash = alphaHash(alpha);
    const quint64 rgba = color.rgba64();
    if (auto cached = shadowCache().find(alpha, hash, rgba, blur))
        return *cached;
    QImage shadow = castShadow(alpha, color, blur);
    shadowCache().insert(alpha, hash, rgba, blur, shadow);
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
    QRectF reachable = QRectF(deviceRect).adjusted(-reach - 4, -reach - 4, reach + 4, reach + 4);
    // A canvas repainting only what changed clips to it: layer pixels whose shadow cannot
    // reach the clip need not be painted or blurred.
    if (target.hasClipping())
        reachable = reachable.intersected(target.transform()
                                              .mapRect(target.clipBoundingRect())
                                              .adjusted(-reach - 4, -reach - 4, reach + 4, reach + 4));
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

    QImage layer = ImageMemory::uninitialized(paddedRect.size(), QImage::Format_ARGB32_Premultiplied);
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
