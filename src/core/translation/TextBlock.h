#pragma once
#include "core/translation/RecognizedLine.h"

#include <QList>
#include <QRectF>
#include <optional>

// One paragraph of recognised text, in image pixels (top-left origin).
struct TextBlock {
    QList<RecognizedLine> lines;
    QString text;
    QRectF pixelBox;
    double lineHeight = 0;
    float confidence = 0;
    std::optional<QString> marker;
    int indentLevel = 0;

    bool operator==(const TextBlock&) const = default;

    // The text without its list marker, when the marker still opens it.
    QString translatableText() const;
};
