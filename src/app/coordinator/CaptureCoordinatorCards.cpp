// The coordinator's capture cards: one card per delivery with its actions, text
// recognised for screenshots, and stickers pinned from a card.
#include "app/coordinator/CaptureCoordinator.h"
#include "capture/card/CaptureCardController.h"
#include "capture/card/CaptureCardPicture.h"
#include "capture/card/CaptureDeletion.h"
#include "capture/output/CaptureOutputSink.h"
#include "clipboard/OwnClipboard.h"
#include "platform/ClipboardTypes.h"
#include "platform/DesktopFiles.h"
#include "platform/PlatformServices.h"
#include "platform/PngWriter.h"
#include "platform/PreferencesStore.h"
#include "platform/Screens.h"
#include "recognition/TextRecognizing.h"
#include "shared/localization/Localization.h"
#include "shared/settings/AppSettings.h"
#include "stickers/model/StickerPinning.h"
#include "translation/TranslationAvailability.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The actions exist before the card, the handle that closes it only after: they share
// this box, filled once the card shows.
struct CardHandleBox {
    std::optional<CaptureCardHandle> handle;
};

enum class MediaKind { video, audio, other };

MediaKind mediaKind(const QUrl& url) {
    const QString extension = QFileInfo(url.path()).suffix();
    if (ClipboardTypes::isVideoFileExtension(extension))
        return MediaKind::video;
    if (ClipboardTypes::isAudioFileExtension(extension))
        return MediaKind::audio;
    return MediaKind::other;
}

std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// The capture at full size: its pixels when the delivery has them, else decoded, only
// when an action needs it.
QImage fullImage(const QImage& pixels, const std::optional<QByteArray>& png,
                 const std::optional<QUrl>& fileURL, const QImage& picture) {
    if (!pixels.isNull())
        return pixels;
    QImage image;
    if (png)
        image = QImage::fromData(*png);
    else if (fileURL && mediaKind(*fileURL) == MediaKind::other)
        if (const std::optional<QByteArray> data = readFile(fileURL->toLocalFile()))
            image = QImage::fromData(*data);
    return image.isNull() ? picture : image;
}

void openFile(DesktopFiles& files, const QUrl& url) {
    files.openURL(url);
}

void revealFile(DesktopFiles& files, const QUrl& url) {
    files.revealURLs({url});
}

// Moves the card's file to the trash; the card goes, with a notice, once it is gone.
std::function<void()> trashAction(const QUrl& url, std::function<void()> dismiss,
                                  std::function<void(const QString&, double)> toast,
                                  PreferencesStore& defaults) {
    return [url, dismiss = std::move(dismiss), toast = std::move(toast), defaults = &defaults] {
        CaptureDeletion::trash({url}, nullptr, *defaults, [dismiss, toast](bool gone) {
            if (!gone)
                return;
            dismiss();
            toast(L(QStringLiteral("card.toast.deleted")), CaptureCoordinator::cardToastSeconds);
        });
    };
}

} // namespace

std::optional<ScreenDescription> CaptureCoordinator::screenForCard(const Screens& screens,
                                                                   const CaptureDelivery& delivery) {
    if (!delivery.sourceRect)
        return std::nullopt;
    for (const ScreenDescription& screen : screens.screens())
        if (screen.frame.intersects(*delivery.sourceRect))
            return screen;
    return std::nullopt;
}

void CaptureCoordinator::presentCaptureCard(const CaptureDelivery& delivery) {
    const AppSettings settings = settings_();
    if (!settings.captureCardEnabled)
        return;
    const Screens& screens = context_.services.screens();
    std::optional<ScreenDescription> screen = screenForCard(context_.services.screens(), delivery);
    if (!screen)
        screen = screens.screenOfPointer();
    if (!screen)
        screen = screens.mainScreen();
    const double scale = screen ? screen->scale : 1;

    // The picture is made on a worker; the card shows when it is back.
    const QPointer<CaptureCoordinator> self(this);
    auto show = [self, delivery, settings](std::optional<QImage> picture) {
        if (self)
            self->showCard(delivery, picture, settings);
    };
    if (const std::optional<QByteArray> png = delivery.imageData()) {
        if (!delivery.content.pixels.isNull())
            CaptureCardPicture::make(delivery.content.pixels, scale, show);
        else
            CaptureCardPicture::make(*png, scale, show);
        return;
    }
    const QUrl url = delivery.content.mediaURL;
    const MediaKind kind = mediaKind(url);
    if (kind == MediaKind::audio) {
        show(std::nullopt);
        return;
    }
    // Posted back rather than chained with QFuture::then: Qt 6.4's continuation with a
    // context object can run on a promise that is already gone.
    QPointer<QCoreApplication> app(QCoreApplication::instance());
    QThreadPool::globalInstance()->start([url, kind, scale, firstFrame = services_.movieFirstFrame, show,
                                          app] {
        const std::optional<QByteArray> data = kind == MediaKind::video
                                                   ? firstFrame(url.toLocalFile(), cardMovieFramePixels)
                                                   : readFile(url.toLocalFile());
        std::optional<QImage> picture;
        if (data)
            picture = CaptureCardPicture::decode(*data, scale);
        if (app)
            QMetaObject::invokeMethod(
                app.data(), [show, picture = std::move(picture)] { show(picture); }, Qt::QueuedConnection);
    });
}

void CaptureCoordinator::showCard(const CaptureDelivery& delivery, const std::optional<QImage>& picture,
                                  const AppSettings& settings) {
    auto box = std::make_shared<CardHandleBox>();
    auto dismiss = [box] {
        if (box->handle)
            box->handle->dismiss();
    };
    const std::optional<CaptureCardItem> item = makeCardItem(delivery, picture, dismiss);
    if (!item)
        return;
    box->handle =
        services_.captureCards->show(*item, settings, screenForCard(context_.services.screens(), delivery));
    if (!box->handle)
        return;
    const std::optional<QByteArray> png = delivery.imageData();
    if (!png)
        return;
    const QImage& image = delivery.content.pixels;
    const std::optional<QSize> pixels = image.isNull() ? CaptureCardPicture::pixelSize(*png) : image.size();
    if (pixels && CaptureCardPicture::isWorthRecognizing(*pixels))
        recognizeTextForCard(*png, image, *item, *box->handle, settings);
}

std::optional<CaptureCardItem> CaptureCoordinator::makeCardItem(const CaptureDelivery& delivery,
                                                                const std::optional<QImage>& picture,
                                                                std::function<void()> dismiss) {
    const std::optional<QByteArray> png = delivery.imageData();
    bool isVideo = false;
    if (!png) {
        const MediaKind kind = mediaKind(delivery.content.mediaURL);
        if (kind == MediaKind::audio)
            return makeAudioCardItem(delivery.content.mediaURL, std::move(dismiss));
        isVideo = kind == MediaKind::video;
    }
    if (!picture || picture->isNull())
        return std::nullopt;
    // The card ends with the card controller, before the services.
    DesktopFiles* files = &context_.services.desktopFiles();
    PreferencesStore* defaults = &context_.services.preferencesStore();

    CaptureCardItem item;
    item.kind = isVideo ? CaptureCardItem::Kind::video : CaptureCardItem::Kind::image;
    item.image = *picture;
    item.fileURL = delivery.fileURL;
    if (delivery.fileURL)
        item.title = QFileInfo(delivery.fileURL->path()).fileName();
    else
        item.title = L(isVideo ? QStringLiteral("menu.record") : QStringLiteral("menu.screenshot"));

    const QPointer<CaptureCoordinator> self(this);
    const std::optional<QUrl> fileURL = delivery.fileURL;
    const std::optional<QRectF> sourceRect = delivery.sourceRect;
    const auto toast = services_.showToast;
    const QImage cardPicture = *picture;
    const QImage pixels = delivery.content.pixels;

    item.onCopy = [self, png, fileURL, toast] {
        if (!self)
            return;
        bool wrote = false;
        if (png)
            wrote = CaptureOutputSink::writePNGToClipboard(*png);
        else if (fileURL)
            wrote = CaptureOutputSink::writeFileToClipboard(*fileURL);
        if (wrote)
            toast(L(QStringLiteral("card.toast.copied")), cardToastSeconds);
    };
    if (!isVideo)
        item.onEdit = [self, png, pixels, fileURL, cardPicture, dismiss] {
            if (!self)
                return;
            if (const std::optional<UndecoratedCapture> plain = self->undecoratedCapture(pixels)) {
                dismiss();
                // A fresh capture again, so that the result gets its shadow back.
                self->annotate(plain->image, plain->scale, false, true);
                return;
            }
            const QImage image = fullImage(pixels, png, fileURL, cardPicture);
            if (image.isNull())
                return;
            dismiss();
            self->annotate(image, 1, false, false);
        };
    item.onPin = [self, png, pixels, fileURL, cardPicture, isVideo, sourceRect, dismiss] {
        if (!self)
            return;
        dismiss();
        if (const std::optional<UndecoratedCapture> plain = self->undecoratedCapture(pixels)) {
            // The plain capture was never encoded: its sticker's data is made now.
            self->pinFromCard(plain->image, std::nullopt, std::nullopt, false, sourceRect);
            return;
        }
        const QImage image = isVideo ? cardPicture : fullImage(pixels, png, fileURL, cardPicture);
        self->pinFromCard(image, png, fileURL, isVideo, sourceRect);
    };
    if (fileURL) {
        const QUrl url = *fileURL;
        item.onReveal = [files, url] { revealFile(*files, url); };
        item.onDelete = trashAction(url, dismiss, toast, *defaults);
    }
    item.onOpen = [files, fileURL] {
        if (fileURL)
            openFile(*files, *fileURL);
    };
    return item;
}

CaptureCardItem CaptureCoordinator::makeAudioCardItem(const QUrl& url, std::function<void()> dismiss) {
    CaptureCardItem item;
    item.kind = CaptureCardItem::Kind::audio;
    item.fileURL = url;
    item.title = QFileInfo(url.path()).fileName();
    // Only the recording just finished has its bars and length at hand.
    if (const std::optional<AudioRecordingControlling::Finished> last =
            services_.audioRecorder->lastFinished())
        if (last->url == url) {
            item.waveform = last->waveform;
            item.duration = last->duration;
        }
    const QPointer<CaptureCoordinator> self(this);
    const auto toast = services_.showToast;
    item.onCopy = [self, url, toast] {
        if (self && CaptureOutputSink::writeFileToClipboard(url))
            toast(L(QStringLiteral("card.toast.copied")), cardToastSeconds);
    };
    // The card ends with the card controller, before the services.
    DesktopFiles* files = &context_.services.desktopFiles();
    PreferencesStore* defaults = &context_.services.preferencesStore();
    item.onReveal = [files, url] { revealFile(*files, url); };
    item.onDelete = trashAction(url, dismiss, toast, *defaults);
    item.onOpen = [files, url] { openFile(*files, url); };
    return item;
}

// The recognizer works off the main thread; its result comes back through the
// application object, since the coordinator and the card may both be gone by then.
void CaptureCoordinator::recognizeTextForCard(const QByteArray& png, const QImage& pixels,
                                              const CaptureCardItem& item, const CaptureCardHandle& handle,
                                              const AppSettings& settings) {
    const QPointer<CaptureCoordinator> self(this);
    const bool translatable = services_.translationAvailability->isAvailable() && bool(item.onEdit);
    const auto toast = services_.showToast;
    // Pixels at hand are read as they are; only a capture without them is decoded.
    QFuture<OCROutcome> recognition = pixels.isNull() ? services_.textRecognizer->recognizeText(png)
                                                      : services_.textRecognizer->recognizeText(pixels);
    recognition.then(QCoreApplication::instance(), [self, png, pixels, item, handle, settings, translatable,
                                                    toast](const OCROutcome& outcome) {
        if (!outcome.recognizedText)
            return;
        const QString text = outcome.recognizedText->trimmed();
        if (text.isEmpty() || !handle.isOnScreen())
            return;
        CaptureCardItem::Action translate;
        if (translatable) {
            translate = [self, handle, png, pixels] {
                const QImage picture = pixels.isNull() ? QImage::fromData(png) : pixels;
                if (!self || picture.isNull())
                    return;
                handle.dismiss();
                self->annotate(picture, 1, true, false);
            };
        }
        CaptureCardItem::Action copyText = [text, toast] {
            if (OwnClipboard::writeString(OwnClipboardWrite::derived, text))
                toast(L(QStringLiteral("card.toast.textCopied")), cardToastSeconds);
        };
        handle.update(item.addingCopyText(std::move(copyText), std::move(translate)), settings);
    });
}

void CaptureCoordinator::pinFromCard(const QImage& image, const std::optional<QByteArray>& png,
                                     const std::optional<QUrl>& fileURL, bool isVideo,
                                     std::optional<QRectF> at) {
    StickerImagePayload payload;
    payload.image = image;
    // The data must be what its type says: a picture without PNG data is encoded as one.
    payload.data = png ? *png : PngWriter::encode(image);
    payload.pasteboardType = ClipboardTypes::png;
    payload.title = fileURL ? QFileInfo(fileURL->path()).fileName() : L(QStringLiteral("menu.screenshot"));
    payload.source = fileURL ? StickerImagePayload::Source::imageFile(fileURL->toLocalFile())
                             : StickerImagePayload::Source::imageData();
    if (isVideo && fileURL)
        payload.videoPath = fileURL->toLocalFile();
    if (at)
        payload.displayPointSize = at->size();
    stickers_->pin(StickerPayload::ofImage(payload), nullptr, true, at, 0);
}
