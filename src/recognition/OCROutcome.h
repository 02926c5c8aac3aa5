#pragma once
#include <QString>
#include <optional>

// The result of recognising the text of encoded image data: the text (possibly
// empty), or a failure without a value.
struct OCROutcome {
    // None when recognition failed.
    std::optional<QString> recognizedText;

    static OCROutcome recognized(QString text) { return {std::move(text)}; }
    static OCROutcome failed() { return {}; }
    bool isRecognized() const { return recognizedText.has_value(); }

    bool operator==(const OCROutcome&) const = default;
};
