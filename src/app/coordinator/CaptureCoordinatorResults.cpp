// The back half of the coordinator: finished edits become deliveries, images become
// stickers, and images open for editing.
#include "app/coordinator/CaptureCoordinator.h"

#include "capture/card/CaptureCardActions.h"
#include "capture/output/CaptureOutputSink.h"
#include "capture/screenshot/ScreenshotDecoration.h"
#include "editor/session/ClipboardImageReader.h"
#include "platform/ClipboardTypes.h"
#include "platform/PlatformServices.h"
#include "platform/PngWriter.h"
#include "platform/PreferencesStore.h"
#include "platform/SystemSound.h"
#include "shared/localization/Localization.h"
#include "stickers/StickerPinning.h"

#include <QFileInfo>
#include <QPointer>
#include <QWindow>

namespace {

StickerPayload screenshotPayload(const QImage& image, const QByteArray& png) {
    StickerImagePayload picture;
    picture.image = image;
    picture.data = png;
    picture.pasteboardType = ClipboardTypes::png;
    picture.title = L(QStringLiteral("menu.screenshot"));
    picture.source = StickerImagePayload::Source::imageData();
    return StickerPayload::ofImage(picture);
}

} // namespace

void CaptureCoordinator::applyAnnotationResult(const AnnotationResult& result, std::optional<QRectF> pinFrame,
                                               bool freshCapture, std::optional<double> captureScale) {
    if (!result.isFinished() || result.image.isNull())
        return;
    const CaptureResult capture = decoration_->captureOf(result.image, result.action, pinFrame, captureScale);
    if (decoration_->applies(result.action, freshCapture))
        decorateAndDeliver(capture);
    else
        deliver(capture);
}

// A capture whose shadow failed goes out as it came.
void CaptureCoordinator::decorateAndDeliver(const CaptureResult& capture, const QByteArray& encoded) {
    const QPointer<CaptureCoordinator> self(this);
    decoration_->decorate(capture, encoded,
                          [self, capture, encoded](const std::optional<CaptureResult>& decorated) {
                              if (!self)
                                  return;
                              if (decorated)
                                  self->deliver(*decorated);
                              else if (capture.image.isNull())
                                  self->sink_.deliver(encoded, capture.action == AnnotationAction::copy);
                              else
                                  self->deliver(capture);
                          });
}

void CaptureCoordinator::deliver(const CaptureResult& capture) {
    // Every action leaves a capture file; only a copy touches the clipboard. A save or a
    // pin takes the very bytes the file gets, once they are encoded.
    CaptureOutputSink::Encoded encoded;
    switch (capture.action) {
    case AnnotationAction::save:
        encoded = [save = services_.saveFile](const QByteArray& png) {
            if (!png.isEmpty() && save)
                save(png);
        };
        break;
    case AnnotationAction::pin: {
        const QPointer<CaptureCoordinator> self(this);
        encoded = [self, image = capture.image, frame = capture.screenRect](const QByteArray& png) {
            if (self && !png.isEmpty())
                self->pinAnnotatedImage(image, png, frame);
        };
        break;
    }
    case AnnotationAction::copy:
        break;
    }
    sink_.deliver(capture, capture.action == AnnotationAction::copy, std::move(encoded));
}

void CaptureCoordinator::pinAnnotatedImage(const QImage& image, const QByteArray& png,
                                           std::optional<QRectF> frame) {
    if (image.isNull())
        return;
    stickers_->pin(screenshotPayload(image, png), nullptr, true, frame, 0);
}

void CaptureCoordinator::pinFromCard(const CaptureCardPin& pin) {
    StickerImagePayload payload;
    payload.image = pin.image;
    // The data must be what its type says: a picture without PNG data is encoded as one.
    payload.data = pin.png ? *pin.png : PngWriter::encode(pin.image);
    payload.pasteboardType = ClipboardTypes::png;
    payload.title =
        pin.fileURL ? QFileInfo(pin.fileURL->path()).fileName() : L(QStringLiteral("menu.screenshot"));
    payload.source = pin.fileURL ? StickerImagePayload::Source::imageFile(pin.fileURL->toLocalFile())
                                 : StickerImagePayload::Source::imageData();
    if (pin.isVideo && pin.fileURL)
        payload.videoPath = pin.fileURL->toLocalFile();
    if (pin.at)
        payload.displayPointSize = pin.at->size();
    stickers_->pin(StickerPayload::ofImage(payload), nullptr, true, pin.at, 0);
}

void CaptureCoordinator::pin(const QList<StickerPayload>& payloads, bool notifyHost) {
    if (payloads.isEmpty())
        return;
    CaptureHost* living = host();
    QWindow* anchor = living ? living->pinAnchorWindow() : nullptr;
    const bool anchorVisible = anchor && anchor->isVisible();
    for (qsizetype i = 0; i < payloads.size(); ++i) {
        // Only the last sticker may take the keyboard, and only from a hidden anchor.
        const bool mayTakeKey = i == payloads.size() - 1 && !anchorVisible;
        stickers_->pin(payloads[i], anchor, mayTakeKey, std::nullopt, cascadeStep * double(i));
    }
    if (notifyHost)
        if (CaptureHost* stillLiving = host())
            stillLiving->captureDidPin(anchorVisible);
}

void CaptureCoordinator::annotate(const QImage& image, double scale, bool translating, bool freshCapture) {
    const QByteArray png = image.isNull() ? QByteArray() : PngWriter::encode(image);
    if (png.isEmpty()) {
        context_.services.systemSound().beep();
        return;
    }
    const QImage decoded = QImage::fromData(png, "PNG");
    if (decoded.isNull()) {
        context_.services.systemSound().beep();
        return;
    }
    CaptureHost* living = host();
    QWindow* anchor = living ? living->pinAnchorWindow() : nullptr;
    const QPointer<CaptureCoordinator> self(this);
    stickers_->annotate(screenshotPayload(decoded, png), anchor, translating,
                        [self, freshCapture, scale](const AnnotationResult& result) {
                            if (self)
                                self->applyAnnotationResult(result, std::nullopt, freshCapture, scale);
                        });
}

void CaptureCoordinator::annotateClipboardImage() {
    const std::optional<QImage> image =
        ClipboardImageReader::currentImage(context_.services.generalClipboard());
    if (!image) {
        context_.services.systemSound().beep();
        return;
    }
    annotate(*image, 1, false, false);
}

void CaptureCoordinator::toggleAllStickers() {
    stickers_->toggleAllVisibility();
}

int CaptureCoordinator::stickerCount() const {
    return stickers_->stickerCount();
}

int CaptureCoordinator::hiddenStickerCount() const {
    return stickers_->hiddenStickerCount();
}
