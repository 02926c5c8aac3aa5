#include "capture/screenshot/ScreenshotTextRecognition.h"

#include "clipboard/OwnClipboard.h"
#include "platform/ImageAnalyzerEngine.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

namespace ScreenshotTextRecognition {
namespace {

std::optional<ImageAnalysis> analyze(const Engine& engine, const QImage& image) {
    try {
        return engine->analyze(image);
    } catch (const std::exception&) {
        return std::nullopt; // an analysis that fails is an absent one
    }
}

QList<RecognizedQRCode> readQRCodes(const Engine& engine, const QImage& image) {
    QList<RecognizedQRCode> codes;
    if (image.isNull())
        return codes;
    try {
        for (const ImageAnalysis::Code& code : engine->qrCodes(image))
            if (!code.payload.isEmpty())
                codes.append({code.payload, code.normalizedBox});
    } catch (const std::exception&) {
        codes.clear(); // a failed pass finds nothing
    }
    return codes;
}

QStringList payloadsOf(const QList<RecognizedQRCode>& codes) {
    QStringList payloads;
    payloads.reserve(codes.size());
    for (const RecognizedQRCode& code : codes)
        payloads.append(code.payload);
    return payloads;
}

std::optional<QString> nonEmpty(QString text) {
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

bool isSupported(const Engine& engine) {
    return engine && engine->isSupported();
}

QFuture<std::optional<ImageAnalysis>> analysis(const QImage& image, const Engine& engine) {
    if (!isSupported(engine) || image.isNull())
        return QtFuture::makeReadyFuture(std::optional<ImageAnalysis>());
    return QtConcurrent::run([engine, image] { return analyze(engine, image); });
}

QFuture<QList<RecognizedQRCode>> qrCodes(const QImage& image, const Engine& engine) {
    if (!engine || image.isNull())
        return QtFuture::makeReadyFuture(QList<RecognizedQRCode>());
    return QtConcurrent::run([engine, image] { return readQRCodes(engine, image); });
}

QFuture<QStringList> qrPayloads(const QImage& image, const Engine& engine) {
    if (!engine || image.isNull())
        return QtFuture::makeReadyFuture(QStringList());
    return QtConcurrent::run([engine, image] { return payloadsOf(readQRCodes(engine, image)); });
}

QString transcript(const std::optional<ImageAnalysis>& analysis) {
    QString text;
    if (!analysis)
        return text;
    for (qsizetype i = 0; i < analysis->words.size(); ++i) {
        const ImageAnalysis::Word& word = analysis->words[i];
        if (i > 0)
            text += analysis->words[i - 1].lineIndex == word.lineIndex ? u' ' : u'\n';
        text += word.text;
    }
    return text;
}

QString mergedText(const QString& transcript, const QStringList& qrPayloads) {
    const QString t = transcript.trimmed();
    QStringList parts;
    if (!t.isEmpty())
        parts.append(t);
    for (const QString& payload : qrPayloads) {
        const QString p = payload.trimmed();
        if (p.isEmpty() || parts.contains(p) || t.contains(p))
            continue;
        parts.append(p);
    }
    return parts.join(u'\n');
}

QFuture<std::optional<QString>> plainText(const QImage& image, const std::optional<ImageAnalysis>& analysis,
                                          const Engine& engine) {
    const QString words = transcript(analysis);
    if (!engine || image.isNull())
        return QtFuture::makeReadyFuture(nonEmpty(mergedText(words, {})));
    return QtConcurrent::run([engine, image, words] {
        return nonEmpty(mergedText(words, payloadsOf(readQRCodes(engine, image))));
    });
}

QFuture<std::optional<QString>> capturePlainText(const QImage& image, const Engine& engine) {
    if (!engine || image.isNull())
        return QtFuture::makeReadyFuture(std::optional<QString>());
    // The QR pass needs nothing of the analysis, so it runs beside it rather than after.
    QFuture<QList<RecognizedQRCode>> codes = qrCodes(image, engine);
    const bool supported = isSupported(engine);
    return QtConcurrent::run([engine, image, codes, supported]() mutable {
        const std::optional<ImageAnalysis> found = supported ? analyze(engine, image) : std::nullopt;
        codes.waitForFinished();
        return nonEmpty(mergedText(transcript(found), payloadsOf(codes.result())));
    });
}

QFuture<OCRResult> ocrAnalysis(const QImage& image, const Engine& engine) {
    if (!engine || image.isNull())
        return QtFuture::makeReadyFuture(OCRResult());
    const bool supported = isSupported(engine);
    return QtConcurrent::run([engine, image, supported] {
        OCRResult result;
        if (supported)
            result.analysis = analyze(engine, image);
        result.codes = readQRCodes(engine, image);
        result.mergedText = mergedText(transcript(result.analysis), payloadsOf(result.codes));
        return result;
    });
}

void captureText(const QImage& image, QObject* context, std::function<void(const QString&)> onText,
                 const Engine& engine, std::shared_ptr<Clipboard> clipboard) {
    QPointer<QObject> target(context);
    // The application, not the overlay, receives the result: the text is copied even when
    // the overlay has closed meanwhile.
    deliver(capturePlainText(image, engine), QCoreApplication::instance(),
            [target, onText = std::move(onText), clipboard](const std::optional<QString>& text) {
                if (text && !text->isEmpty())
                    OwnClipboard::writeString(OwnClipboardWrite::derived, *text, *clipboard);
                if (target && onText)
                    onText(text.value_or(QString()));
            });
}

} // namespace ScreenshotTextRecognition
