#pragma once
#include "core/translation/RecognizedLine.h"
#include "recognition/OCROutcome.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QList>

// A text recogniser. Both calls return at once; the work runs elsewhere and the
// future finishes exactly once (attach a continuation with a context object to get
// the result back on that object's thread). Neither fails by throwing.
class TextRecognizing {
public:
    virtual ~TextRecognizing() = default;
    // The text of encoded image data, or failed when it cannot be decoded or recognised.
    // Cancelling the future asks the work to stop; nothing then comes back.
    virtual QFuture<OCROutcome> recognizeText(const QByteArray& imageData) = 0;
    // The same for pixels at hand, without encoding and decoding them.
    virtual QFuture<OCROutcome> recognizeText(const QImage& image) = 0;
    // The recognised lines of an image; empty when none were found or recognition failed.
    virtual QFuture<QList<RecognizedLine>> recognizeLines(const QImage& image) = 0;
};
