#pragma once
#include "capture/screenshot/WindowComposite.h"

#include <QHashFunctions>
#include <QImage>
#include <QList>
#include <QRectF>
#include <climits>
#include <optional>

class QPainter;

// The layers of one capture: the backdrop of a drawn region and the windows picked into
// it, kept sorted by descending depth, so that the first layer is the one furthest back.
// Frames are in the overlay's view points, origin bottom-left, y upwards.
class CaptureComposition {
public:
    struct Layer {
        // The window's number; none for the backdrop.
        std::optional<quint32> id;
        QImage image;
        QRectF frame;
        // The window's place in the overlay's front-to-back window list (0 is the front-most).
        int z = 0;

        // The drawn region's pixels: no window, behind every window.
        static Layer backdrop(QImage image, const QRectF& frame) {
            return {std::nullopt, std::move(image), frame, INT_MAX};
        }

        bool operator==(const Layer&) const = default;
    };

    // A composite region is never narrower or lower than this many points.
    static constexpr double minimumRegionSide = 4;

    CaptureComposition() = default;
    explicit CaptureComposition(Layer layer) { layers_.append(std::move(layer)); }

    const QList<Layer>& layers() const { return layers_; }
    bool isEmpty() const { return layers_.isEmpty(); }

    // False for none; whether some layer is that window.
    bool contains(std::optional<quint32> windowID) const;
    // Adds the layer behind every layer nearer the front and after those of equal depth;
    // false, and no change, when its window is there already.
    bool insert(Layer layer);
    // Takes every layer of the window out; false, and no change, when fewer than two layers
    // are left or none is that window.
    bool remove(quint32 windowID);

    std::optional<QRectF> unionRect() const;
    QList<WindowComposite::Layer> renderLayers() const;
    QList<Layer> windowLayers() const;
    // At least two layers, one of them a window: the windows can be taken out again.
    bool hasRemovableWindows() const;

    // The window whose remove badge lies under the point of a view of that size, or none;
    // none unless the composition has removable windows. The overlay's removeBadgeHit(at:)
    // adds its own conditions (command held, annotate mode) and calls this.
    // A badge touching `keepClear` (the region's corner-radius grip) moves clear of it.
    std::optional<quint32> removeBadgeHit(const QPointF& point, const QSizeF& viewSize,
                                          const std::optional<QRectF>& keepClear = std::nullopt) const;
    // Every window's dashed outline and remove badge, into a painter in the view's widget
    // coordinates (y downwards); nothing unless the composition has removable windows. The
    // overlay's drawCompositionOutlines() calls it under its own conditions.
    void drawOutlines(QPainter& painter, const QSizeF& viewSize,
                      const std::optional<QRectF>& keepClear = std::nullopt) const;

    bool operator==(const CaptureComposition&) const = default;

private:
    QList<Layer> layers_;
};

inline size_t qHash(const CaptureComposition::Layer& layer, size_t seed = 0) {
    const QRectF& f = layer.frame;
    return qHashMulti(seed, layer.id.value_or(0), layer.id.has_value(), layer.z, layer.image.width(),
                      layer.image.height(), f.x(), f.y(), f.width(), f.height());
}

inline size_t qHash(const CaptureComposition& composition, size_t seed = 0) {
    return qHashRange(composition.layers().begin(), composition.layers().end(), seed);
}
