#pragma once
#include "annotation/AnnotationElement.h"
#include "annotation/AnnotationSnapshot.h"
#include <QImage>
#include <QList>
#include <optional>

// The whole state of one marked-up image. Element geometry and the crop are in
// pixels of `base`, origin top left, y downward; `elements` run back to front.
// Copies share the base image and, until changed, the element list.
struct AnnotationDocument {
    QImage base;
    double scale = 0; // base-image pixels per screen point
    std::optional<QRectF> cropRect;
    QList<AnnotationElement> elements;

    AnnotationDocument() = default;
    AnnotationDocument(QImage base, double scale, std::optional<QRectF> cropRect = std::nullopt,
                       QList<AnnotationElement> elements = {})
        : base(std::move(base)), scale(scale), cropRect(std::move(cropRect)), elements(std::move(elements)) {}

    // Read from the image every time: the document keeps no derived state.
    QSizeF pixelSize() const { return QSizeF(base.width(), base.height()); }
    QRectF imageBounds() const { return QRectF(QPointF(0, 0), pixelSize()); }

    AnnotationSnapshot snapshot() const { return {elements, cropRect}; }
    // Restores elements and crop; base and scale stay.
    void apply(const AnnotationSnapshot& snapshot) {
        elements = snapshot.elements;
        cropRect = snapshot.cropRect;
    }
};
