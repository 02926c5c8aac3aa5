#pragma once
#include <QList>
#include <QRectF>
#include <QString>

// What image analysis found in an image: its words in reading order and its
// machine-readable codes. Boxes are in normalized image coordinates (0 to 1) with the
// origin at the lower-left corner of the image.
struct ImageAnalysis {
    struct Word {
        QString text;
        QRectF normalizedBox;
        // Words of one line share it; lines count up in reading order.
        int lineIndex = 0;
        bool operator==(const Word&) const = default;
    };
    struct Code {
        QString payload;
        // The code's kind as the reader names it ("QRCode").
        QString symbology;
        QRectF normalizedBox;
        bool operator==(const Code&) const = default;
    };

    QList<Word> words;
    QList<Code> codes;

    bool operator==(const ImageAnalysis&) const = default;
};
