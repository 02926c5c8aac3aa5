#pragma once
#include "annotation/AnnotationDocument.h"
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <optional>

class MosaicEngine;

// Turns a document into pixels: flattening to an image or PNG, or drawing into a
// caller's painter (whose user space is the document's: base pixels, y downward).
namespace AnnotationRenderer {

// The flattened, cropped image (premultiplied ARGB32); null when the base image has
// no pixels or the bitmap cannot be made.
QImage render(const AnnotationDocument& document);
// Empty on failure.
QByteArray renderPNG(const AnnotationDocument& document);
// The image with its corners cut round (`cornerRadius` in its pixels); the image itself
// at 0.5 or less. Premultiplied ARGB32 handed over without other references is cut in place.
QImage rounded(QImage image, double cornerRadius);
// The same as PNG; empty on failure.
QByteArray roundedPNG(const QImage& image, double cornerRadius);
void draw(const AnnotationDocument& document, QPainter& painter, MosaicEngine& mosaic,
          bool hideWatermarkCenterTile, const std::optional<QUuid>& hideContentFor);
void drawElements(const AnnotationDocument& document, QPainter& painter, MosaicEngine& mosaic,
                  bool hideWatermarkCenterTile, const std::optional<QUuid>& hideContentFor);
QByteArray encodePNG(const QImage& image);

// The pixels a crop keeps: standardized, widened to whole pixels and cut to the
// image; nothing when that leaves no area.
std::optional<QRect> cropPixels(const std::optional<QRectF>& crop, const QSize& imageSize);

} // namespace AnnotationRenderer
