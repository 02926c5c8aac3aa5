#pragma once
#include "recognition/TextRecognizing.h"

#include <memory>
#include <optional>

class TextRecognitionEngine;

// Reads text out of pixels with the system's text recognition, always at the accurate
// level with language correction. Without languages of its own, each call uses the
// user's recognition languages as they are at the moment of the call. The work runs
// on the global thread pool, never on the calling thread.
class TextRecognizer final : public TextRecognizing {
public:
    explicit TextRecognizer(std::optional<QStringList> recognitionLanguages = std::nullopt);
    TextRecognizer(std::optional<QStringList> recognitionLanguages,
                   std::shared_ptr<TextRecognitionEngine> engine);

    std::optional<QStringList> recognitionLanguages;

    // The lines' texts joined by line feeds; failed when the data cannot be decoded
    // or recognition cannot run. Cancelling the future stops the reading soon.
    QFuture<OCROutcome> recognizeText(const QByteArray& imageData) override;
    QFuture<OCROutcome> recognizeText(const QImage& image) override;
    // One line per recognised line with its box and confidence, in reading order.
    QFuture<QList<RecognizedLine>> recognizeLines(const QImage& image) override;

private:
    QStringList languagesForCall() const;

    std::shared_ptr<TextRecognitionEngine> engine_;
};
