#include "recognition/TextRecognizer.h"

#include "diagnostics/TextProcessingLog.h"
#include "platform/Platform.h"
#include "platform/TextRecognitionEngine.h"
#include "recognition/OCRLanguagePreference.h"

#include <QElapsedTimer>
#include <QPromise>
#include <QtConcurrent/qtconcurrenttask.h>

namespace {

// Pool priorities: line recognition is waited for by the user, text copies less so.
constexpr int utilityPriority = 0;
constexpr int userInitiatedPriority = 1;

OCROutcome textOf(TextRecognitionEngine& engine, const QImage& image, const QStringList& languages,
                  const std::function<bool()>& isCancelled) {
    if (image.isNull())
        return OCROutcome::failed();
    const auto lines = engine.recognize(image, languages, true, isCancelled);
    if (!lines)
        return OCROutcome::failed();
    QStringList texts;
    for (const TextObservation& line : *lines)
        texts.append(line.text);
    return OCROutcome::recognized(texts.join(u'\n'));
}

} // namespace

TextRecognizer::TextRecognizer(std::optional<QStringList> recognitionLanguages)
    : TextRecognizer(std::move(recognitionLanguages), Platform::textRecognitionEngine()) {}

TextRecognizer::TextRecognizer(std::optional<QStringList> recognitionLanguages,
                               std::shared_ptr<TextRecognitionEngine> engine)
    : recognitionLanguages(std::move(recognitionLanguages)), engine_(std::move(engine)) {}

QStringList TextRecognizer::languagesForCall() const {
    return recognitionLanguages ? *recognitionLanguages : OCRLanguagePreference::languages();
}

QFuture<OCROutcome> TextRecognizer::recognizeText(const QByteArray& imageData) {
    const QStringList languages = languagesForCall();
    auto engine = engine_;
    return QtConcurrent::task([engine, imageData, languages](QPromise<OCROutcome>& promise) {
               // Whoever cancels the future stops the reading too.
               const auto cancelled = [&promise] { return promise.isCanceled(); };
               promise.addResult(textOf(*engine, QImage::fromData(imageData), languages, cancelled));
           })
        .withPriority(utilityPriority)
        .spawn();
}

QFuture<OCROutcome> TextRecognizer::recognizeText(const QImage& image) {
    const QStringList languages = languagesForCall();
    auto engine = engine_;
    return QtConcurrent::task([engine, image, languages](QPromise<OCROutcome>& promise) {
               const auto cancelled = [&promise] { return promise.isCanceled(); };
               promise.addResult(textOf(*engine, image, languages, cancelled));
           })
        .withPriority(utilityPriority)
        .spawn();
}

QFuture<QList<RecognizedLine>> TextRecognizer::recognizeLines(const QImage& image) {
    const QStringList languages = languagesForCall();
    auto engine = engine_;
    QElapsedTimer queued;
    queued.start();
    return QtConcurrent::task([engine, image, languages, queued]() -> QList<RecognizedLine> {
               const double queuedMs = queued.nsecsElapsed() / 1e6;
               QElapsedTimer perform;
               perform.start();
               QList<RecognizedLine> result;
               if (const auto lines = engine->recognize(image, languages, true))
                   for (const TextObservation& line : *lines)
                       result.append({line.text, line.normalizedBox, line.confidence});
               const double performMs = perform.nsecsElapsed() / 1e6;
               TextProcessingLog::write(
                   QStringLiteral("note  ") +
                   QString::asprintf(
                       "TextRecognizer recognizeLines: queued %.0fms + perform %.0fms (%dx%d, %d "
                       "language(s), %d line(s))",
                       queuedMs, performMs, image.width(), image.height(), static_cast<int>(languages.size()),
                       static_cast<int>(result.size())));
               return result;
           })
        .withPriority(userInitiatedPriority)
        .spawn();
}
