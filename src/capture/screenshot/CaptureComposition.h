#pragma once
#include <QImage>
#include <QList>
#include <QRectF>
#include <limits>
#include <optional>

// The windows picked into one capture: one layer per window (or one backdrop without a
// window), front-most first. Rectangles are in the overlay's view space (points, y up).
// The composite's rendering and its editing operations belong with the multi-window
// captures; the overlay's completion only builds single-layer compositions.
struct CaptureComposition {
    struct Layer {
        // None for a plain region (a backdrop).
        std::optional<quint32> id;
        QImage image;
        QRectF frame;
        // Place in the window list's front-to-back order; 0 is the front-most.
        int z = 0;

        // A layer without window number behind every window.
        static Layer backdrop(QImage image, const QRectF& frame) {
            return {std::nullopt, std::move(image), frame, std::numeric_limits<int>::max()};
        }
        bool operator==(const Layer&) const = default;
    };

    QList<Layer> layers;

    CaptureComposition() = default;
    explicit CaptureComposition(Layer layer) : layers{std::move(layer)} {}

    bool isEmpty() const { return layers.isEmpty(); }
    bool contains(std::optional<quint32> id) const {
        if (!id)
            return false;
        for (const Layer& layer : layers)
            if (layer.id == id)
                return true;
        return false;
    }
    // The frames of all layers united; none without layers.
    std::optional<QRectF> unionRect() const {
        if (layers.isEmpty())
            return std::nullopt;
        QRectF united = layers.first().frame;
        for (qsizetype i = 1; i < layers.size(); ++i)
            united = united.united(layers[i].frame);
        return united;
    }
    bool operator==(const CaptureComposition&) const = default;
};
