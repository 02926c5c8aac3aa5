#pragma once
#include "capture/delivery/CaptureDelivering.h"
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
class CaptureDeliveryPipeline final : public QObject, public CaptureDelivering {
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
        // Tells the user that a capture could not be encoded or saved.
        std::function<void(const QString& text, double seconds)> showToast;
    };
    // The steps whose features hand edits back to the pipeline (a sticker being edited, a
    // card's editor); they are made over the pipeline while it is made.
    struct Outlets {
        // A sticker of a pinned capture at its frame; gets the very bytes of the file.
        std::function<void(const QImage& image, const QByteArray& png, std::optional<QRectF> frame)> pin;
        // The card of each delivery.
        std::function<void(const CaptureDelivery& delivery)> card;
    };
    using OutletMaker = std::function<Outlets(CaptureDelivering& pipeline)>;

    static constexpr double failureToastSeconds = 1.6;
    // A failure that names its folder and reason.
    static constexpr double failureDetailToastSeconds = 4;

    CaptureDeliveryPipeline(Steps steps, const OutletMaker& makeOutlets);
    ~CaptureDeliveryPipeline() override;

    void deliver(const CaptureDeliveryRequest& request) override;

    const ScreenshotDecoration& decoration() const { return *steps_.decoration; }

private:
    void deliverEdit(const CaptureDeliveryRequest::Edit& edit);
    void deliverCapture(const CaptureResult& capture);
    void deliverEncoded(const CaptureDeliveryRequest::Encoded& encoded);
    // The recorder has written the file already.
    void deliverMedia(const QUrl& file);
    void decorateThenDeliver(const CaptureResult& capture, const QByteArray& encoded);
    // The encoded bytes: the clipboard for a copy first, then the file.
    void writeEncoded(const QByteArray& png, bool copyToClipboard);
    // The file is in place (or could not be written): the recent captures, then the card.
    void finish(const CaptureDelivery::Content& content, bool copiedToClipboard,
                const CaptureFileOutcome& outcome);
    // Names the folder and the reason where the outcome knows them.
    void showSaveFailed(const CaptureFileOutcome& outcome = {});

    Steps steps_;
    Outlets outlets_;
};
