#include "scroll/ScrollTranspose.h"

#include <QColorSpace>
#include <QImage>
#include <algorithm>

QImage ScrollTranspose::transposed(const QImage& image) {
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return {};
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage result(source.height(), source.width(), QImage::Format_ARGB32_Premultiplied);
    if (source.isNull() || result.isNull())
        return {};
    result.setColorSpace(source.colorSpace());
    const int w = source.width();
    const int h = source.height();
    // Tiles keep both the reads and the writes inside the cache.
    constexpr int kTile = 32;
    for (int r0 = 0; r0 < h; r0 += kTile) {
        const int r1 = std::min(r0 + kTile, h);
        for (int c0 = 0; c0 < w; c0 += kTile) {
            const int c1 = std::min(c0 + kTile, w);
            for (int r = r0; r < r1; ++r) {
                const auto* src = reinterpret_cast<const quint32*>(source.constScanLine(r));
                for (int c = c0; c < c1; ++c)
                    reinterpret_cast<quint32*>(result.scanLine(c))[r] = src[c];
            }
        }
    }
    return result;
}
