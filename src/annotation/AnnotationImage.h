#pragma once
#include "annotation/AnnotationCoding.h"
#include <QByteArray>
#include <QSizeF>
#include <QUuid>

// A pasted picture: encoded bytes with their pixel size. The bytes never change
// under one identifier, so equality and hashing never look at them, and copies
// share them (QByteArray is implicitly shared).
struct AnnotationImage {
    QUuid id;
    QByteArray data;
    double pixelWidth = 0;
    double pixelHeight = 0;

    QSizeF pixelSize() const { return {pixelWidth, pixelHeight}; }
    // Width over height, or 1 for a picture without height.
    double aspectRatio() const { return pixelHeight > 0 ? pixelWidth / pixelHeight : 1.0; }

    QJsonObject toJson() const;
    static AnnotationImage fromJson(const QJsonValue& value, const AnnotationCoding::CodingPath& path = {});

    friend bool operator==(const AnnotationImage& a, const AnnotationImage& b) {
        return a.id == b.id && a.pixelWidth == b.pixelWidth && a.pixelHeight == b.pixelHeight;
    }
};

// Only the identifier: one identifier means one picture.
size_t qHash(const AnnotationImage& image, size_t seed = 0);
