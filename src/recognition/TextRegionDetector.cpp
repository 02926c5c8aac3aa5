#include "recognition/TextRegionDetector.h"

#include "platform/TextRecognitionEngine.h"
#include "recognition/OCRLanguagePreference.h"

#include <QtConcurrent/QtConcurrentRun>

TextRegionDetector::TextRegionDetector(std::shared_ptr<TextRecognitionEngine> engine, QObject* parent)
    : QObject(parent), engine_(std::move(engine)) {}

TextRegionDetector::~TextRegionDetector() = default;

QFuture<QList<QRectF>> TextRegionDetector::recognize(std::shared_ptr<TextRecognitionEngine> engine,
                                                     const QImage& image, const QStringList& languages) {
    return QtConcurrent::run([engine, image, languages] {
        QList<QRectF> boxes;
        if (const auto lines = engine->recognize(image, languages, false))
            for (const TextObservation& line : *lines)
                boxes.append(line.normalizedBox);
        return boxes;
    });
}

void TextRegionDetector::detect(const QImage& image, ResultAction onResult) {
    const auto request = detections_.supersede();
    if (onResult)
        onResult({});
    if (image.isNull())
        return;
    const QStringList languages = OCRLanguagePreference::languages();
    auto engine = engine_;
    detections_.start(
        this, request, [engine, image, languages] { return recognize(engine, image, languages); },
        [onResult](const QList<QRectF>& boxes) {
            if (onResult)
                onResult(boxes);
        });
}

void TextRegionDetector::cancel() {
    detections_.cancel();
}
