#pragma once
#include "annotation/AnnotationElement.h"
#include "annotation/render/LayerCompositor.h"
#include <QColor>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <optional>

class MosaicEngine;

// Draws one annotation element onto a painter whose user space is the document's
// (base-image pixels, y downward), with what all kinds share: opacity, the element
// shadow, the turn of the body and compositing as one group.
namespace ElementDrawing {

// Extra gap between the lines of a text, as a share of the line height.
inline constexpr double textLineGapRatio = 0.25;

struct ShadowMetrics {
    // As styles store it: a negative height falls downward on screen.
    QSizeF offset;
    double blur = 0;
    friend bool operator==(const ShadowMetrics& a, const ShadowMetrics& b) {
        return a.offset == b.offset && a.blur == b.blur;
    }
};

void draw(QPainter& painter, const AnnotationElement& element, const QSizeF& canvasSize, MosaicEngine& mosaic,
          bool hideWatermarkCenterTile, bool hideStepBadgeNumber, bool hideTextGlyphs);
// All spotlights of a document at once: one veil with a hole per spotlight.
void drawSpotlights(QPainter& painter, const QList<AnnotationElement>& spotlights, const QSizeF& canvasSize);

// Black at 0.85 round a light stroke colour (luma above 0.6), else white at 0.9.
QColor outlineColor(const RGBAColor& color);
ShadowMetrics shadowMetrics(const AnnotationStyle& style, double defaultBlur);
// The rectangle a region-like element covers, not standardized.
QRectF regionRect(const AnnotationElement& element);
bool needsGroupCompositing(const AnnotationElement& element);
// Whether `draw` paints the element in a layer of its own: grouping is needed and
// would show (opacity below 1 or a shadow).
bool drawsAsGroup(const AnnotationElement& element);
// Absolute [dash, gap] lengths of a dashed element; empty when solid.
QList<double> dashPattern(const AnnotationElement& element);
// The turn of the element's body about its centre; identity for kinds or styles
// without one.
QTransform bodyRotation(const AnnotationElement& element);
// The outline of a rectangular region grown by `margin`; nothing for other geometry.
std::optional<QPainterPath> regionOutlinePath(const AnnotationElement& element, double margin);
// Generous user-space bounds of everything `draw` paints for the element.
QRectF paintBounds(const AnnotationElement& element, const QSizeF& canvasSize);

} // namespace ElementDrawing
