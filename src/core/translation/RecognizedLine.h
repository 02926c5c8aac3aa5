#pragma once
#include <QRectF>
#include <QString>

// One recognised line of text. The box is in normalized image coordinates (0 to 1 on
// both axes) with the origin at the lower-left corner of the image.
struct RecognizedLine {
    QString text;
    QRectF normalizedBox;
    float confidence = 0;

    bool operator==(const RecognizedLine&) const = default;
};
