#pragma once
#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>

// What QPainter lacks for annotation drawing: a drop shadow cast by the union of
// everything an element paints, and transparency groups (paint into a layer,
// composite once with the painter's opacity).
namespace LayerCompositor {

struct Shadow {
    // In device pixels with y pointing up on the image, as styles store it.
    QSizeF offset;
    double blur = 0;
    QColor color;
    friend bool operator==(const Shadow&, const Shadow&) = default;
};

// Paints `paint` into an offscreen layer covering `bounds` (the target's user space)
// and composites it onto the target under the target's clip and opacity: first the
// shadow of the layer's alpha when given, then the layer itself unless `drawBody` is
// false (a shadow cast by a shape that something else covers).
void paintInLayer(QPainter& target, const QRectF& bounds, const std::optional<Shadow>& shadow, bool drawBody,
                  const std::function<void(QPainter&)>& paint);

// The shadow of `layer`'s alpha: black scaled by the colour's alpha, blurred.
QImage shadowOf(const QImage& layer, const QColor& color, double blur);

// Device pixels a shadow reaches beyond its shape.
double shadowReach(const Shadow& shadow);

} // namespace LayerCompositor
