#pragma once
#include "editor/session/AnnotationAction.h"
#include "stickers/model/StickerPayload.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

class CaptureDelivering;
class Clipboard;
class StickerPinning;
class SystemSound;
struct CaptureCardPin;

// Captures and images on their way to stickers: pinned captures, a card's pin, a finished
// recording pinned over its frame, and images opened for editing as stickers, whose
// results go back to the delivery it was made over. Encoding, decoding and clipboard reads happen on a
// worker; the sticker is made back on the main thread. Main thread.
class StickerRoute final : public QObject {
    Q_OBJECT
public:
    static constexpr double cascadeStep = 28;
    static constexpr int pinnedMovieFramePixels = 4096;

    // A movie's first frame inside a square of the pixels; any thread.
    using MovieFirstFrame = std::function<std::optional<QImage>(const QString& path, int maxPixel)>;

    // Edits finished in a sticker go to `delivery`, with the freshness and scale they were
    // opened with; it must outlive the route.
    StickerRoute(std::unique_ptr<StickerPinning> stickers, const Clipboard& clipboard, SystemSound& sound,
                 MovieFirstFrame movieFirstFrame, CaptureDelivering& delivery);
    ~StickerRoute() override;

    StickerPinning& stickers() const { return *stickers_; }
    // A sticker was pinned or closed, or all were shown or hidden.
    std::function<void()> onStickersChanged;

    // Stickers for content the application hands over, cascading; only the last may take
    // the keyboard.
    void pin(const QList<StickerPayload>& payloads);
    // A pinned capture with the bytes of its file, at its frame.
    void pinCapture(const QImage& image, const QByteArray& png, std::optional<QRectF> frame);
    // A card's capture, pinned at once; a picture without PNG data has its PNG made on a
    // worker when the sticker first needs it.
    void pinCard(const CaptureCardPin& pin);
    // A finished recording over the frame it recorded: a GIF as it is, a movie playing over
    // its first frame, whose PNG is made when the sticker first needs it; both read on a
    // worker.
    void pinRecording(const QUrl& file, const QRectF& frame);
    // A translation card's sticker.
    void pinAt(const StickerPayload& payload, std::optional<QRectF> frame);
    // Opens the image as a sticker being edited; its PNG is made on a worker first. A beep
    // when there is nothing to edit.
    void annotate(const QImage& image, double scale, bool translating, bool freshCapture);
    // The clipboard's image, read on a worker, in the editor; a beep without one.
    void annotateClipboardImage();
    // What the clipboard holds (a picture, a web address, text), read and resolved on a
    // worker, as a sticker; a beep when nothing on it can be pinned.
    void pinClipboard();

    void toggleAll();
    int count() const;
    int hiddenCount() const;

private:
    void openEditor(const QImage& image, const QByteArray& png, std::optional<double> scale, bool translating,
                    bool freshCapture);

    std::unique_ptr<StickerPinning> stickers_;
    const Clipboard& clipboard_;
    SystemSound& sound_;
    MovieFirstFrame movieFirstFrame_;
    CaptureDelivering& delivery_;
};
