#pragma once
#include "annotation/AnnotationElement.h"
#include <QList>
#include <QRectF>
#include <optional>

// The undoable part of a document. Copies share the element list until one changes.
struct AnnotationSnapshot {
    QList<AnnotationElement> elements;
    std::optional<QRectF> cropRect;

    friend bool operator==(const AnnotationSnapshot& a, const AnnotationSnapshot& b);
};

size_t qHash(const AnnotationSnapshot& snapshot, size_t seed = 0);
