#pragma once
// Synthetic scrolling views for the stitching tests and benchmarks: a long textured
// document seen through a viewport with a sticky header and footer, a fixed sidebar
// and an animated row, rendered frame by frame at chosen scroll positions.
#include <QImage>
#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace ScrollSynthetic {

inline std::uint32_t hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

inline std::uint32_t hash3(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return hash(a * 0x9E3779B1U ^ hash(b * 0x85EBCA77U ^ hash(c + 0x27d4eb2dU)));
}

// Content that reads like a page: lines of word-like blocks over a gently shaded,
// grainy background, so that every row differs from every other.
inline QImage texturedPage(int width, int height, std::uint32_t seed) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int line = y / 18;
        const int inLine = y % 18;
        const bool inkRow = inLine >= 4 && inLine < 14;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t grain = hash3(std::uint32_t(x / 2), std::uint32_t(y), seed) & 31u;
            int v = 200 + int(grain) - int((y * 7 + x) % 23);
            if (inkRow) {
                const int word = x / 24;
                const std::uint32_t w = hash3(std::uint32_t(word), std::uint32_t(line), seed ^ 0xabcdU);
                const bool ink = (w & 3u) != 0 && (x % 24) < 4 + int(w >> 28) + 8 &&
                                 (hash3(std::uint32_t(x), std::uint32_t(y), seed ^ 0x55U) & 3u) != 0;
                if (ink)
                    v = 30 + int((w >> 8) & 63u);
            }
            v = std::clamp(v, 0, 255);
            const int r = std::clamp(v + int((seed >> 3) & 15u), 0, 255);
            const int b = std::clamp(v - int(line % 11), 0, 255);
            row[x] = qRgb(r, v, b);
        }
    }
    return image;
}

struct Scene {
    QImage document;      // the scrolling content
    int viewHeight = 300; // rows of a frame
    QImage header;        // sticky rows at the top of every frame (may be null)
    QImage footer;        // sticky rows at the bottom of every frame (may be null)
    QImage sidebar;       // fixed columns at the left of the content rows (may be null)
    int animatedTop = -1; // document rows [animatedTop, animatedTop + animatedRows) change every frame
    int animatedRows = 0;

    int headerRows() const { return header.isNull() ? 0 : header.height(); }
    int footerRows() const { return footer.isNull() ? 0 : footer.height(); }
    int contentRows() const { return viewHeight - headerRows() - footerRows(); }
    int width() const { return document.width(); }

    // The document row whose content shows at the frame's first content row is docTop.
    QImage frameAt(int docTop, int frameIndex) const {
        QImage frame(width(), viewHeight, QImage::Format_ARGB32_Premultiplied);
        const int top = headerRows();
        for (int y = 0; y < viewHeight; ++y) {
            auto* dst = reinterpret_cast<QRgb*>(frame.scanLine(y));
            if (y < top) {
                std::copy_n(reinterpret_cast<const QRgb*>(header.constScanLine(y)), width(), dst);
                continue;
            }
            if (y >= viewHeight - footerRows()) {
                std::copy_n(
                    reinterpret_cast<const QRgb*>(footer.constScanLine(y - (viewHeight - footerRows()))),
                    width(), dst);
                continue;
            }
            const int docRow = std::clamp(docTop + (y - top), 0, document.height() - 1);
            std::copy_n(reinterpret_cast<const QRgb*>(document.constScanLine(docRow)), width(), dst);
            if (animatedTop >= 0 && docRow >= animatedTop && docRow < animatedTop + animatedRows)
                for (int x = 0; x < width(); ++x) {
                    const int v = int(
                        hash3(std::uint32_t(x / 3), std::uint32_t(docRow), std::uint32_t(frameIndex) + 7u) &
                        255u);
                    dst[x] = qRgb(v, 255 - v, (v * 3) & 255);
                }
            if (!sidebar.isNull())
                std::copy_n(reinterpret_cast<const QRgb*>(sidebar.constScanLine(y)), sidebar.width(), dst);
        }
        return frame;
    }
};

inline Scene plainScene(int width, int docHeight, int viewHeight, std::uint32_t seed) {
    Scene scene;
    scene.document = texturedPage(width, docHeight, seed);
    scene.viewHeight = viewHeight;
    return scene;
}

// A document with a sticky header and footer, a fixed sidebar and an animated row.
inline Scene richScene(int width, int docHeight, int viewHeight, std::uint32_t seed) {
    Scene scene = plainScene(width, docHeight, viewHeight, seed);
    scene.header = texturedPage(width, 40, seed ^ 0x1111U);
    scene.footer = texturedPage(width, 24, seed ^ 0x2222U);
    scene.sidebar = texturedPage(std::max(width / 6, 16), viewHeight, seed ^ 0x3333U);
    scene.animatedTop = docHeight / 3;
    scene.animatedRows = 10;
    return scene;
}

inline QImage transposedCopy(const QImage& image) {
    QImage out(image.height(), image.width(), QImage::Format_ARGB32_Premultiplied);
    const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            reinterpret_cast<QRgb*>(out.scanLine(x))[y] =
                reinterpret_cast<const QRgb*>(src.constScanLine(y))[x];
    return out;
}

// Scroll positions that move down in steps of varying size, then stay at the end.
inline std::vector<int> downwardScroll(int start, int end, int step, std::uint32_t seed) {
    std::vector<int> positions{start};
    int p = start;
    std::uint32_t n = 0;
    while (p < end) {
        const int jitter = int(hash3(n++, seed, 99u) % std::uint32_t(std::max(step / 2, 1)));
        p = std::min(end, p + step - step / 4 + jitter);
        positions.push_back(p);
    }
    return positions;
}

} // namespace ScrollSynthetic
