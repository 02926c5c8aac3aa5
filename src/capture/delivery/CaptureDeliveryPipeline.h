#pragma once
#include "capture/output/CaptureDelivery.h"
#include "capture/output/CaptureFileOutcome.h"
#include "capture/output/CaptureResult.h"

#include <QObject>
#include <functional>
#include <optional>

class CaptureClipboardWriter;
class CaptureFileWriter;
class CaptureRecents;
class ScreenshotDecoration;

// The one way a finished capture leaves, in order: the drop shadow (fresh screenshots
// only, drawn on a worker); the PNG, encoded once off the main thread; the clipboard for a
// copy, and the save panel or a sticker by the edit's action, as soon as the bytes exist;
// the file, written whole off the main thread; the recent captures and the capture card
// once the file is in place. A clipboard that refuses the bytes costs nothing but the
// copy. Each step belongs to the module that owns it; the composition root hands them
// over. Main thread.
class CaptureDeliveryPipeline final : public QObject {
    Q_OBJECT
public:
    struct Steps {
        ScreenshotDecoration* decoration = nullptr;
        // Encodes and writes the capture file.
        CaptureFileWriter* files = nullptr;
        CaptureClipboardWriter* clipboard = nullptr;
        // Every file delivered is recorded there.
        CaptureRecents* recents = nullptr;
        // The save panel for a saved capture; gets the very bytes of the file.
        std::function<void(const QByteArray& png)> save;
        // A sticker of a pinned capture at its frame; gets the very bytes of the file.
        std::function<void(const QImage& image, const QByteArray& png, std::optional<QRectF> frame)> pin;
        // The card of each delivery.
        std::function<void(const CaptureDelivery& delivery)> card;
        // Tells the user that a capture could not be encoded or saved.
        std::function<void(const QString& text, double seconds)> showToast;
    };

    static constexpr double failureToastSeconds = 1.6;
    // A failure that names its folder and reason.
    static constexpr double failureDetailToastSeconds = 4;

    explicit CaptureDeliveryPipeline(Steps steps);
    ~CaptureDeliveryPipeline() override;

    // A finished edit: a file always, the clipboard for a copy, the save panel for a save,
    // a sticker at the frame for a pin. Fresh copies and saves get the drop shadow when it
    // is switched on; the scale is the given one, else that of the screen under the frame.
    void deliverEdit(const AnnotationResult& result, std::optional<QRectF> frame, bool freshCapture,
                     std::optional<double> scale);
    // A capture as it is, without the shadow.
    void deliver(const CaptureResult& capture);
    // A copied capture its producer encoded already (a scroll capture, a presentation
    // snapshot); with `shadowed`, it gets the drop shadow when it is on, and goes out as it
    // came when the shadow fails.
    void deliverEncoded(const QByteArray& png, double scale, bool shadowed);
    // A recording its recorder has written.
    void deliverMedia(const QUrl& file);

    const ScreenshotDecoration& decoration() const { return *steps_.decoration; }

private:
    void decorateThenDeliver(const CaptureResult& capture, const QByteArray& encoded);
    // The encoded bytes: the clipboard for a copy first, then the file.
    void writeEncoded(const QByteArray& png, bool copyToClipboard);
    // The file is in place (or could not be written): the recent captures, then the card.
    void finish(const CaptureDelivery::Content& content, bool copiedToClipboard,
                const CaptureFileOutcome& outcome);
    // Names the folder and the reason where the outcome knows them.
    void showSaveFailed(const CaptureFileOutcome& outcome = {});

    Steps steps_;
};
