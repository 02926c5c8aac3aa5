#pragma once
// The per-kind drawings behind ElementDrawing::draw; one file per family of kinds.
#include "annotation/render/ElementDrawing.h"

namespace ElementDrawing::Parts {

// A pen whose dash lengths are absolute, whatever its width.
QPen pen(const QColor& color, double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join,
         const QList<double>& dash = {});
bool finitePositive(double value);
std::optional<LayerCompositor::Shadow> shadowFor(const AnnotationStyle& style, double defaultBlur);

void drawPlainShape(QPainter& p, const AnnotationElement& element);
void drawFreehand(QPainter& p, const AnnotationElement& element);
void drawHighlighter(QPainter& p, const AnnotationElement& element, double opacity);
void drawImage(QPainter& p, const AnnotationElement& element);
void strokeLine(QPainter& p, const AnnotationElement& element);
void drawArrow(QPainter& p, const AnnotationElement& element);
void drawCensorRegion(QPainter& p, const AnnotationElement& element, MosaicEngine& mosaic);
void drawMagnifier(QPainter& p, const QImage& base, const AnnotationElement& element);
void drawTextLeader(QPainter& p, const AnnotationElement& element);
void drawTextGlyphs(QPainter& p, const AnnotationElement& element);
void drawStepBadge(QPainter& p, const QString& label, const AnnotationElement& element, bool hideNumber);
void drawWatermark(QPainter& p, const QString& text, const AnnotationElement& element, const QSizeF& canvas,
                   bool hideCenterTile);
void drawTranslatedBlock(QPainter& p, const TranslatedBlock& block, const AnnotationElement& element,
                         bool hideGlyphs);

} // namespace ElementDrawing::Parts
