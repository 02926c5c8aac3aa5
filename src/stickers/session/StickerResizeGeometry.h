#pragma once
// The pointer vocabulary every sticker shares: which edge lies under the pointer, the two
// resize rules (aspect-locked by a scale, and free), where the chrome row sits, the hover
// region, the first fit of a picture on a screen, and a picture's pixel and point sizes.
// Global screen points, y growing upwards (a rectangle's top edge is its largest y);
// positions round to whole points, halves away from zero. A pointer delta is the
// pointer's travel, current minus start location: dy > 0 is upwards.
#include "stickers/session/StickerResizeEdge.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

class QImage;

namespace StickerResizeHitTester {
// None outside the bounds grown by edgeThreshold; else the corners first (measured inwards,
// so points outside pass), then the sides.
std::optional<StickerResizeEdge> edge(const QRectF& bounds, const QPointF& point, double edgeThreshold,
                                      double cornerThreshold);
} // namespace StickerResizeHitTester

// The window is the base size times a scale; the dragged edge moves, the opposite one stays.
namespace StickerEdgeResizeGeometry {
double scale(const QRectF& startFrame, StickerResizeEdge edge, const QSizeF& baseSize,
             const QPointF& pointerDelta, double minScale, double maxScale);
QRectF frame(const QRectF& startFrame, StickerResizeEdge edge, const QSizeF& baseSize,
             const QPointF& pointerDelta, double minScale, double maxScale);
} // namespace StickerEdgeResizeGeometry

// No aspect lock: cards, text, links, PDFs, documents, colours and audio.
namespace StickerFreeResizeGeometry {
QRectF frame(const QRectF& startFrame, StickerResizeEdge edge, const QPointF& pointerDelta,
             const QSizeF& minSize);
} // namespace StickerFreeResizeGeometry

namespace StickerChromeLayout {
struct Frames {
    QRectF leading;
    QRectF center;
    QRectF trailing;
    bool operator==(const Frames&) const = default;
};
// The three groups of the chrome row of a sticker with that frame: spread across it, inside
// or 6 points above; packed from the left (then centred) when they do not fit across.
Frames frames(const QRectF& stickerFrame, const QSizeF& leadingSize, const QSizeF& centerSize,
              const QSizeF& trailingSize, bool prefersOutside);
} // namespace StickerChromeLayout

namespace StickerHoverRegion {
// The sticker frame united with every chrome frame.
QRectF interactionFrame(const QRectF& imageFrame, const QList<QRectF>& controlsFrames);
} // namespace StickerHoverRegion

// A picture's first window: never larger than the picture, shrunk to fit the visible frame,
// centred on it.
struct StickerInitialLayout {
    QRectF frame;
    double scale = 1;

    static StickerInitialLayout fit(const QSizeF& originalSize, const QRectF& visibleFrame);
    bool operator==(const StickerInitialLayout&) const = default;
};

namespace StickerImagePixelSize {
// The picture's pixel size, each side at least 1.
QSizeF of(const QImage& image);
} // namespace StickerImagePixelSize

namespace StickerReferenceSize {
// The pixel size in points on a screen of that scale; a scale of 0 or less counts as 1.
QSizeF inPoints(const QSizeF& pixelSize, double backingScaleFactor);
} // namespace StickerReferenceSize
