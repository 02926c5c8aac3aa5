#pragma once
// Small helpers shared by the rendering tests: canvases, pixel reads, drawing one element.
#include "annotation/render/AnnotationRenderer.h"
#include "annotation/render/ElementDrawing.h"
#include "annotation/render/MosaicEngine.h"

inline QImage solidImage(int width, int height, QColor color = Qt::white) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// The elements drawn over a transparent canvas of the given size.
inline QImage drawnAlone(const QList<AnnotationElement>& elements, int width, int height) {
    QImage canvas = solidImage(width, height, Qt::transparent);
    AnnotationDocument document(solidImage(width, height), 1, std::nullopt, elements);
    MosaicEngine mosaic(document.base);
    QPainter painter(&canvas);
    AnnotationRenderer::drawElements(document, painter, mosaic, false, std::nullopt);
    return canvas;
}

inline int alphaAt(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y));
}

inline int opaquePixelCount(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}
