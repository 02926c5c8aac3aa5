#pragma once
#include "capture/output/CaptureDelivery.h"
#include "capture/output/CaptureResult.h"

#include <QObject>
#include <functional>
#include <optional>

class CaptureOutputSink;
class ScreenshotDecoration;

// The one way a finished capture leaves: the drop shadow (fresh screenshots only, drawn
// on a worker), the output (encoded once off the main thread, then the clipboard, the
// file and the recent captures), the save panel or a sticker by the edit's action, and
// the capture card once the file is in place. Each step belongs to the module that owns
// it; the composition root hands them over. Main thread.
class CaptureDeliveryPipeline final : public QObject {
    Q_OBJECT
public:
    struct Steps {
        ScreenshotDecoration* decoration = nullptr;
        // The file, the clipboard and the recent captures.
        CaptureOutputSink* output = nullptr;
        // The save panel for a saved capture; gets the very bytes of the file.
        std::function<void(const QByteArray& png)> save;
        // A sticker of a pinned capture at its frame; gets the very bytes of the file.
        std::function<void(const QImage& image, const QByteArray& png, std::optional<QRectF> frame)> pin;
        // The card of each delivery.
        std::function<void(const CaptureDelivery& delivery)> card;
    };

    explicit CaptureDeliveryPipeline(Steps steps);
    ~CaptureDeliveryPipeline() override;

    // Takes the output's delivery report for the card step, replacing what it held; once
    // the owner has started.
    void wireOutput();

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

    Steps steps_;
};
