#include "stickers/route/StickerRoute.h"

#include "capture/card/CaptureCardActions.h"
#include "capture/delivery/CaptureDelivering.h"
#include "capture/output/WorkerHandOff.h"
#include "editor/session/ClipboardImageReader.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardTypes.h"
#include "platform/PngWriter.h"
#include "platform/SystemSound.h"
#include "screen/ScreenshotDiagnostics.h"
#include "shared/localization/Localization.h"
#include "stickers/model/StickerPayloadResolver.h"
#include "stickers/model/StickerPinning.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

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

// A picture and its encoded bytes, made on a worker.
struct Encoded {
    QImage image;
    QByteArray data;
};

} // namespace

StickerRoute::StickerRoute(std::unique_ptr<StickerPinning> stickers, const Clipboard& clipboard,
                           SystemSound& sound, MovieFirstFrame movieFirstFrame, CaptureDelivering& delivery)
    : stickers_(std::move(stickers)), clipboard_(clipboard), sound_(sound),
      movieFirstFrame_(std::move(movieFirstFrame)), delivery_(delivery) {
    const QPointer<StickerRoute> self(this);
    const auto changed = [self] {
        if (self && self->onStickersChanged)
            self->onStickersChanged();
    };
    stickers_->onStickersChanged = changed;
    stickers_->onVisibilityChanged = changed;
}

StickerRoute::~StickerRoute() = default;

void StickerRoute::pin(const QList<StickerPayload>& payloads) {
    for (qsizetype i = 0; i < payloads.size(); ++i) {
        const bool mayTakeFocus = i == payloads.size() - 1;
        stickers_->pin(payloads[i], nullptr, mayTakeFocus, std::nullopt, cascadeStep * double(i));
    }
}

void StickerRoute::pinCapture(const QImage& image, const QByteArray& png, std::optional<QRectF> frame) {
    if (image.isNull())
        return;
    stickers_->pin(screenshotPayload(image, png), nullptr, true, frame, 0);
}

void StickerRoute::pinAt(const StickerPayload& payload, std::optional<QRectF> frame) {
    stickers_->pin(payload, nullptr, true, frame, 0);
}

void StickerRoute::pinCard(const CaptureCardPin& pin) {
    StickerImagePayload payload;
    if (pin.png) {
        payload.image = pin.image;
        payload.data = *pin.png;
        payload.pasteboardType = ClipboardTypes::png;
    } else if (!pin.image.isNull()) {
        // A picture without PNG data gets its PNG when something first needs it.
        payload.setPixels(pin.image);
    } else {
        return;
    }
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

void StickerRoute::pinRecording(const QUrl& file, const QRectF& frame) {
    const QString path = file.toLocalFile();
    const QString name = QFileInfo(path).fileName();
    ScreenshotDiagnostics::log(QStringLiteral("gifPin pinRecordedCapture: %1 frame=(%2, %3, %4, %5)")
                                   .arg(name)
                                   .arg(frame.x())
                                   .arg(frame.y())
                                   .arg(frame.width())
                                   .arg(frame.height()));
    const bool gif = QFileInfo(path).suffix().toLower() == QStringLiteral("gif");
    const QPointer<StickerRoute> self(this);
    WorkerHandOff::run(
        [path, gif, firstFrame = movieFirstFrame_] {
            Encoded read;
            if (gif) {
                QFile reading(path);
                read.data = reading.open(QIODevice::ReadOnly) ? reading.readAll() : QByteArray();
                read.image = QImage::fromData(read.data, "GIF");
            } else if (const std::optional<QImage> frame = firstFrame(path, pinnedMovieFramePixels)) {
                // Kept as pixels; the sticker makes their PNG when something first needs it.
                read.image = *frame;
            }
            return read;
        },
        [self, path, name, gif, frame](const Encoded& read) {
            if (!self)
                return;
            if (read.image.isNull()) {
                if (gif)
                    ScreenshotDiagnostics::log(
                        QStringLiteral("gifPin pinRecordedCapture: gif decode FAILED"));
                return;
            }
            StickerImagePayload payload;
            payload.title = name;
            payload.source = StickerImagePayload::Source::imageFile(path);
            payload.displayPointSize = frame.size();
            if (gif) {
                payload.image = read.image;
                payload.data = read.data;
                payload.pasteboardType = ClipboardTypes::gif;
            } else {
                payload.setPixels(read.image);
                payload.videoPath = path;
            }
            self->stickers_->pin(StickerPayload::ofImage(payload), nullptr, true, frame, 0);
        });
}

void StickerRoute::annotate(const QImage& image, double scale, bool translating, bool freshCapture) {
    if (image.isNull()) {
        sound_.beep();
        return;
    }
    const QPointer<StickerRoute> self(this);
    WorkerHandOff::run([image] { return PngWriter::encode(image); },
                       [self, image, scale, translating, freshCapture](const QByteArray& png) {
                           if (self)
                               self->openEditor(image, png, scale, translating, freshCapture);
                       });
}

void StickerRoute::annotateClipboardImage() {
    const QPointer<StickerRoute> self(this);
    // The offer's owner may take as long as it likes: the worker waits, not the main loop.
    clipboard_.readOffer([self](const Clipboard& offer) {
        std::optional<QImage> image = ClipboardImageReader::currentImage(offer);
        Encoded read;
        if (image) {
            read.image = *image;
            read.data = PngWriter::encode(*image);
        }
        const QPointer<QCoreApplication> app(QCoreApplication::instance());
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app.data(),
            [self, read] {
                if (self)
                    self->openEditor(read.image, read.data, 1, false, false);
            },
            Qt::QueuedConnection);
    });
}

void StickerRoute::pinClipboard() {
    const QPointer<StickerRoute> self(this);
    clipboard_.readOffer([self](const Clipboard& offer) {
        std::optional<StickerPayload> payload = StickerPayloadResolver::payload(offer);
        const QPointer<QCoreApplication> app(QCoreApplication::instance());
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app.data(),
            [self, payload = std::move(payload)] {
                if (!self)
                    return;
                if (payload)
                    self->pin({*payload});
                else
                    self->sound_.beep();
            },
            Qt::QueuedConnection);
    });
}

void StickerRoute::openEditor(const QImage& image, const QByteArray& png, std::optional<double> scale,
                              bool translating, bool freshCapture) {
    if (image.isNull() || png.isEmpty()) {
        sound_.beep();
        return;
    }
    const QPointer<StickerRoute> self(this);
    stickers_->annotate(screenshotPayload(image, png), nullptr, translating,
                        [self, freshCapture, scale](const AnnotationResult& result) {
                            if (self)
                                self->delivery_.deliver(
                                    CaptureDeliveryRequest::edit(result, std::nullopt, freshCapture, scale));
                        });
}

void StickerRoute::toggleAll() {
    stickers_->toggleAllVisibility();
}

int StickerRoute::count() const {
    return stickers_->stickerCount();
}

int StickerRoute::hiddenCount() const {
    return stickers_->hiddenStickerCount();
}
