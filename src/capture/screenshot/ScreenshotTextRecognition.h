#pragma once
#include "platform/ImageAnalysis.h"

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QHashFunctions>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Clipboard;
class ImageAnalyzerEngine;

// Reading the text and the QR codes of a captured region: live-text analysis over the
// platform's analyzer engine, and a QR pass of its own. Everything is called on the main
// thread; the work runs on the thread pool and its futures finish there, so callers take
// the result back to the main thread with deliver(). The engine is the platform's shared
// one, kept warm between calls.
namespace ScreenshotTextRecognition {

// Hands the future's result to `receive` on the context's thread, on a later turn of its
// event loop even when the future has finished already; never once the context has gone.
// Returns the watcher (owned by the context) so that a caller can drop a superseded task
// by deleting it.
template <typename T, typename Receive>
QFutureWatcher<T>* deliver(QFuture<T> future, QObject* context, Receive receive) {
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, receive = std::move(receive)] {
                         watcher->deleteLater();
                         receive(watcher->future().result());
                     });
    watcher->setFuture(std::move(future));
    return watcher;
}

struct RecognizedQRCode {
    QString payload;
    // In the unit square of the image, origin at its lower-left corner.
    QRectF normalizedBox;

    bool operator==(const RecognizedQRCode&) const = default;
};

inline size_t qHash(const RecognizedQRCode& code, size_t seed = 0) {
    const QRectF& b = code.normalizedBox;
    return qHashMulti(seed, code.payload, b.x(), b.y(), b.width(), b.height());
}

using Engine = std::shared_ptr<ImageAnalyzerEngine>;

// Whether live-text analysis runs on this machine.
bool isSupported(const Engine& engine);

// The live-text analysis of the image; none when analysis is unsupported or fails.
QFuture<std::optional<ImageAnalysis>> analysis(const QImage& image, const Engine& engine);
// The QR codes of the image, in the reader's order; codes without a payload are left out.
// Empty when there are none or the pass fails.
QFuture<QList<RecognizedQRCode>> qrCodes(const QImage& image, const Engine& engine);
// The payloads of qrCodes(), in the same order.
QFuture<QStringList> qrPayloads(const QImage& image, const Engine& engine);

// The analysis's words in reading order: a line's words joined by blanks, lines by line
// feeds; empty without an analysis.
QString transcript(const std::optional<ImageAnalysis>& analysis);
// The trimmed transcript, then each trimmed payload that is not empty, not already a line
// and not found inside the transcript, one per line.
QString mergedText(const QString& transcript, const QStringList& qrPayloads);

// The merged text of the analysis's transcript and a new QR pass over the image (the
// analysis's own codes are not used); none when it is empty.
QFuture<std::optional<QString>> plainText(const QImage& image, const std::optional<ImageAnalysis>& analysis,
                                          const Engine& engine);
// plainText() of the image with its analysis.
QFuture<std::optional<QString>> capturePlainText(const QImage& image, const Engine& engine);

// What OCR mode shows for an image: its analysis, its QR codes (read in that order) and
// their merged text.
struct OCRResult {
    std::optional<ImageAnalysis> analysis;
    QList<RecognizedQRCode> codes;
    QString mergedText;

    // The text copy-all copies; none when nothing was found.
    std::optional<QString> plainText() const {
        return mergedText.isEmpty() ? std::nullopt : std::optional<QString>(mergedText);
    }
    bool operator==(const OCRResult&) const = default;
};
// The analysis of OCR mode. The overlay delivers it to itself and keeps the watcher as its
// running task (deleting it cancels the delivery); it drops a result that arrives after
// its live-text view has gone.
QFuture<OCRResult> ocrAnalysis(const QImage& image, const Engine& engine);

// Capture-text mode after a chosen region: reads the image's plain text, writes it to the
// clipboard given (the general one; a derived own write) when there is some, then calls `onText` with the
// text, or with empty text when nothing was found, unless `context` has gone by then. The
// clipboard is written even when it has. The overlay's captureTextAndFinish(image) is this
// call guarded by its textCaptureInFlight flag; the work cannot be cancelled.
void captureText(const QImage& image, QObject* context, std::function<void(const QString&)> onText,
                 const Engine& engine, std::shared_ptr<Clipboard> clipboard);

} // namespace ScreenshotTextRecognition
