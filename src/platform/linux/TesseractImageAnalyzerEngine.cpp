#include "platform/linux/TesseractImageAnalyzerEngine.h"

#include "platform/TextRecognitionEngine.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <algorithm>

TesseractImageAnalyzerEngine::TesseractImageAnalyzerEngine(std::shared_ptr<TextRecognitionEngine> text,
                                                           LanguageSource languages)
    : text_(std::move(text)), languages_(std::move(languages)) {}

bool TesseractImageAnalyzerEngine::isSupported() {
    return !text_->supportedLanguages().isEmpty();
}

namespace {

QList<ImageAnalysis::Code> read(const QImage& image, ZXing::BarcodeFormats formats) {
    QList<ImageAnalysis::Code> codes;
    if (image.isNull())
        return codes;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setFormats(formats);
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid())
            continue;
        const auto& position = result.position();
        int left = position[0].x, right = position[0].x, top = position[0].y, bottom = position[0].y;
        for (const auto& point : position) {
            left = std::min(left, point.x);
            right = std::max(right, point.x);
            top = std::min(top, point.y);
            bottom = std::max(bottom, point.y);
        }
        const double width = gray.width();
        const double height = gray.height();
        ImageAnalysis::Code code;
        code.payload = QString::fromStdString(result.text());
        code.symbology = QString::fromLatin1(ZXing::ToString(result.format()));
        code.normalizedBox = QRectF(left / width, (height - bottom - 1) / height, (right - left + 1) / width,
                                    (bottom - top + 1) / height);
        codes.append(code);
    }
    return codes;
}

} // namespace

QList<ImageAnalysis::Code> TesseractImageAnalyzerEngine::readCodes(const QImage& image) {
    return read(image, ZXing::BarcodeFormats()); // no formats: every kind the reader knows
}

QList<ImageAnalysis::Code> TesseractImageAnalyzerEngine::readQRCodes(const QImage& image) {
    return read(image, ZXing::BarcodeFormat::QRCode);
}

QList<ImageAnalysis::Code> TesseractImageAnalyzerEngine::qrCodes(const QImage& image) {
    return readQRCodes(image);
}

std::optional<ImageAnalysis> TesseractImageAnalyzerEngine::analyze(const QImage& image) {
    if (image.isNull())
        return std::nullopt;
    const auto lines = text_->recognize(image, languages_ ? languages_() : QStringList(), true);
    if (!lines)
        return std::nullopt;
    ImageAnalysis analysis;
    int lineIndex = 0;
    for (const TextObservation& line : *lines) {
        if (line.words.isEmpty())
            analysis.words.append({line.text, line.normalizedBox, lineIndex});
        for (const RecognizedWordBox& word : line.words)
            analysis.words.append({word.text, word.normalizedBox, lineIndex});
        ++lineIndex;
    }
    analysis.codes = readCodes(image);
    return analysis;
}
