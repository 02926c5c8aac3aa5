#pragma once
#include "platform/ImageAnalyzerEngine.h"

#include <QStringList>
#include <functional>
#include <memory>

class TextRecognitionEngine;

// Live-text analysis: the words of every recognised line and the machine-readable
// codes (QR and the other kinds zxing-cpp reads) of an image.
class TesseractImageAnalyzerEngine final : public ImageAnalyzerEngine {
public:
    using LanguageSource = std::function<QStringList()>;

    TesseractImageAnalyzerEngine(std::shared_ptr<TextRecognitionEngine> text, LanguageSource languages);

    bool isSupported() override;
    std::optional<ImageAnalysis> analyze(const QImage& image) override;
    QList<ImageAnalysis::Code> qrCodes(const QImage& image) override;

    // The codes of an image, in the order the reader finds them.
    static QList<ImageAnalysis::Code> readCodes(const QImage& image);
    // Its QR codes only.
    static QList<ImageAnalysis::Code> readQRCodes(const QImage& image);

private:
    std::shared_ptr<TextRecognitionEngine> text_;
    LanguageSource languages_;
};
