#pragma once
#include <QImage>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <optional>

// One word of a recognised line; the box as the line's.
struct RecognizedWordBox {
    QString text;
    QRectF normalizedBox;

    bool operator==(const RecognizedWordBox&) const = default;
};

// One recognised line: its text, its box in normalized image coordinates (0 to 1,
// origin at the lower-left corner of the image), a confidence from 0 to 1, and its words.
struct TextObservation {
    QString text;
    QRectF normalizedBox;
    float confidence = 0;
    QList<RecognizedWordBox> words;

    bool operator==(const TextObservation&) const = default;
};

// The system's text recognition. Language codes are those of the settings ("en-US",
// "zh-Hans", "de-DE"); a code the engine cannot read is skipped. Every call may run
// on any thread, several at once; calls block until done.
class TextRecognitionEngine {
public:
    virtual ~TextRecognitionEngine() = default;
    // The codes the engine can recognise here, in its preferred order; empty when it cannot tell.
    virtual QStringList supportedLanguages() = 0;
    // The lines of text in reading order; none when recognition could not run or was
    // cancelled. isCancelled, when given, is asked now and then from the reading threads;
    // once it answers true the call stops soon and leaves no work running.
    virtual std::optional<QList<TextObservation>>
    recognize(const QImage& image, const QStringList& languages, bool usesLanguageCorrection,
              const std::function<bool()>& isCancelled = {}) = 0;
};
