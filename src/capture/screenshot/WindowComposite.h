#pragma once
#include <QHashFunctions>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <optional>

class QPainter;

// Several windows' images composed into one capture: the union of their frames and the
// image that paints them back to front over transparency. Frames are in the overlay's
// view points, origin bottom-left, y upwards.
namespace WindowComposite {

struct Layer {
    QImage image;
    QRectF frame;

    bool operator==(const Layer&) const = default;
};

inline size_t qHash(const Layer& layer, size_t seed = 0) {
    // Equal images have equal sizes; the pixels stay out of the hash.
    const QRectF& f = layer.frame;
    return qHashMulti(seed, layer.image.width(), layer.image.height(), f.x(), f.y(), f.width(), f.height());
}

// Largest composite rendered, per side and in bytes: past them the bitmap is refused
// rather than allocated (a region is kept inside one display, far below both).
inline constexpr qint64 maximumPixelSide = 32768;
inline constexpr qint64 maximumBytes = qint64(1) << 31;

// The first rectangle united with each further one in turn; none for none.
std::optional<QRectF> unionOf(const QList<QRectF>& rects);
std::optional<QRectF> unionOf(const QList<Layer>& layers);

// The layers painted in order over a transparent bitmap covering `rect` at `scale` pixels
// per point (at least 1): premultiplied ARGB, each image at its own pixel size (never
// resampled) with its lower-left corner at its frame's rounded pixel offset from the
// rectangle's. Keeps the first layer's colour space. A null image for no layers, a
// bitmap under 1 pixel on a side, or one that cannot be allocated.
QImage render(const QList<Layer>& layers, const QRectF& rect, double scale);

// The pixels under a view rectangle (y upwards) of a view `viewHeight` points high at
// `scale` pixels per point: (minX × s, (viewHeight − maxY) × s, width × s, height × s) in
// the top-left-origin image, grown outwards to whole pixels.
QRect pixelRect(const QRectF& viewRect, double viewHeight, double scale);
// How far the content moves inside the new base image when the region changes from
// `from` to `to` (pixels, top-left axes): the overlay's applyRegionChange() passes it to
// the editor with the new base, so that annotations stay over the same screen content.
QPoint elementOffsetPixels(const QRectF& from, const QRectF& to, double viewHeight, double scale);

// Remove badges of the windows of a composite.
inline constexpr double removeBadgeInset = 12;
inline constexpr double removeBadgeHitRadius = 11;
inline constexpr double removeBadgeDiameter = 18;

// The badge centre of a window: 12 points inside its upper-left corner, kept 12 points
// inside the view (all y upwards). A badge whose hit circle would touch `keepClear` (the
// region's corner-radius grip) moves right along the window's top edge, clear of it.
QPointF removeBadgeCentre(const QRectF& windowFrame, const QSizeF& viewSize,
                          const std::optional<QRectF>& keepClear = std::nullopt);
// Whether a point lies within the hit radius of a badge centre.
bool removeBadgeContains(const QPointF& centre, const QPointF& point);
// The badge drawn centred on a point of the painter's coordinates: a dark disc with a
// white cross.
void drawRemoveBadge(QPainter& painter, const QPointF& centre);
// A window's outline: its frame inset by half a point, dashed 5 on 3 off, in the painter's
// coordinates.
void drawOutline(QPainter& painter, const QRectF& frame);

} // namespace WindowComposite
