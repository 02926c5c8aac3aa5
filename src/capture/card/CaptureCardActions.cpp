#include "capture/card/CaptureCardActions.h"

#include "capture/card/CaptureDeletion.h"
#include "capture/output/CaptureClipboardWriter.h"
#include "capture/output/WorkerHandOff.h"
#include "capture/screenshot/ScreenshotDecoration.h"
#include "clipboard/OwnClipboard.h"
#include "platform/ClipboardTypes.h"
#include "platform/DesktopFiles.h"
#include "shared/localization/Localization.h"
#include "shared/services/FileManagerReveal.h"

#include <QFile>
#include <QFileInfo>

namespace {

std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// The capture at full size, decoded from its PNG or read from its file; the card's
// picture when neither gives one. Any thread.
QImage decodedImage(const std::optional<QByteArray>& png, const std::optional<QUrl>& fileURL,
                    const QImage& picture) {
    QImage image;
    if (png)
        image = QImage::fromData(*png);
    else if (fileURL && CaptureCardActions::mediaKind(*fileURL) == CaptureCardActions::MediaKind::other)
        if (const std::optional<QByteArray> data = readFile(fileURL->toLocalFile()))
            image = QImage::fromData(*data);
    return image.isNull() ? picture : image;
}

// Hands the capture at full size to `use`: its pixels at once when the delivery has them,
// else decoded on a worker.
void withFullImage(const QImage& pixels, const std::optional<QByteArray>& png,
                   const std::optional<QUrl>& fileURL, const QImage& picture,
                   std::function<void(const QImage&)> use) {
    if (!pixels.isNull()) {
        use(pixels);
        return;
    }
    WorkerHandOff::run([png, fileURL, picture] { return decodedImage(png, fileURL, picture); },
                       [use = std::move(use)](const QImage& image) { use(image); });
}

std::optional<ScreenshotDecoration::Undecorated>
undecorated(const QPointer<const ScreenshotDecoration>& decoration, const QImage& pixels) {
    return decoration ? decoration->undecoratedCapture(pixels) : std::nullopt;
}

// Moves the card's file to the trash; the card goes, with a notice, once it is gone.
CaptureCardItem::Action trashAction(const QUrl& url, std::function<void()> dismiss,
                                    std::function<void(const QString&, double)> toast,
                                    PreferencesStore* defaults) {
    return [url, dismiss = std::move(dismiss), toast = std::move(toast), defaults] {
        CaptureDeletion::trash({url}, nullptr, *defaults, [dismiss, toast](bool gone) {
            if (!gone)
                return;
            dismiss();
            toast(L(QStringLiteral("card.toast.deleted")), CaptureCardActions::toastSeconds);
        });
    };
}

} // namespace

CaptureCardActions::CaptureCardActions(CaptureCardServices services) : services_(std::move(services)) {
    if (!services_.files || !services_.defaults || !services_.showToast || !services_.annotate ||
        !services_.pin || !services_.audioRecording || !services_.translationAvailable)
        qFatal("CaptureCardActions: a service was not given");
}

CaptureCardActions::MediaKind CaptureCardActions::mediaKind(const QUrl& url) {
    const QString extension = QFileInfo(url.path()).suffix();
    if (ClipboardTypes::isVideoFileExtension(extension))
        return MediaKind::video;
    if (ClipboardTypes::isAudioFileExtension(extension))
        return MediaKind::audio;
    return MediaKind::other;
}

std::optional<CaptureCardItem> CaptureCardActions::item(const CaptureDelivery& delivery,
                                                        const std::optional<QImage>& picture,
                                                        std::function<void()> dismiss) const {
    const std::optional<QByteArray> png = delivery.imageData();
    bool isVideo = false;
    if (!png) {
        const MediaKind kind = mediaKind(delivery.content.mediaURL);
        if (kind == MediaKind::audio)
            return audioItem(delivery.content.mediaURL, std::move(dismiss));
        isVideo = kind == MediaKind::video;
    }
    if (!picture || picture->isNull())
        return std::nullopt;

    CaptureCardItem item;
    item.kind = isVideo ? CaptureCardItem::Kind::video : CaptureCardItem::Kind::image;
    item.image = *picture;
    item.fileURL = delivery.fileURL;
    if (delivery.fileURL)
        item.title = QFileInfo(delivery.fileURL->path()).fileName();
    else
        item.title = L(isVideo ? QStringLiteral("menu.record") : QStringLiteral("menu.screenshot"));

    const std::optional<QUrl> fileURL = delivery.fileURL;
    const std::optional<QRectF> sourceRect = delivery.sourceRect;
    const QImage cardPicture = *picture;
    const QImage pixels = delivery.content.pixels;
    const auto toast = services_.showToast;
    const auto annotate = services_.annotate;
    const auto pin = services_.pin;
    const QPointer<const ScreenshotDecoration> decoration = services_.decoration;

    item.onCopy = [png, fileURL, toast] {
        bool wrote = false;
        if (png)
            wrote = CaptureClipboardWriter().writePNG(*png);
        else if (fileURL)
            wrote = CaptureClipboardWriter().writeFile(*fileURL);
        if (wrote)
            toast(L(QStringLiteral("card.toast.copied")), toastSeconds);
    };
    if (!isVideo)
        item.onEdit = [png, pixels, fileURL, cardPicture, dismiss, annotate, decoration] {
            if (const auto plain = undecorated(decoration, pixels)) {
                dismiss();
                // A fresh capture again, so that the result gets its shadow back.
                annotate(plain->image, plain->scale, false, true);
                return;
            }
            withFullImage(pixels, png, fileURL, cardPicture, [dismiss, annotate](const QImage& image) {
                if (image.isNull())
                    return;
                dismiss();
                annotate(image, 1, false, false);
            });
        };
    item.onPin = [png, pixels, fileURL, cardPicture, isVideo, sourceRect, dismiss, pin, decoration] {
        dismiss();
        if (const auto plain = undecorated(decoration, pixels)) {
            // The plain capture was never encoded: its sticker's data is made when needed.
            pin({plain->image, std::nullopt, std::nullopt, false, sourceRect});
            return;
        }
        if (isVideo) {
            pin({cardPicture, png, fileURL, true, sourceRect});
            return;
        }
        withFullImage(pixels, png, fileURL, cardPicture,
                      [pin, png, fileURL, sourceRect](const QImage& image) {
                          pin({image, png, fileURL, false, sourceRect});
                      });
    };
    if (fileURL) {
        const QUrl url = *fileURL;
        item.onReveal = revealAction(url);
        item.onDelete = trashAction(url, dismiss, toast, services_.defaults);
    }
    item.onOpen = [files = services_.files, fileURL] {
        if (fileURL)
            files->openURL(*fileURL);
    };
    return item;
}

// Without a file manager to show the folder, a toast names it.
CaptureCardItem::Action CaptureCardActions::revealAction(const QUrl& url) const {
    return [files = services_.files, url, toast = services_.showToast] {
        files->revealURLs({url}, [toast](const QString& folder) {
            toast(FileManagerReveal::unopenedFolderText(folder), FileManagerReveal::unopenedToastSeconds);
        });
    };
}

CaptureCardItem CaptureCardActions::audioItem(const QUrl& url, std::function<void()> dismiss) const {
    CaptureCardItem item;
    item.kind = CaptureCardItem::Kind::audio;
    item.fileURL = url;
    item.title = QFileInfo(url.path()).fileName();
    // Only the recording just finished has its bars and length at hand.
    if (const std::optional<CaptureCardRecording> recording = services_.audioRecording(url)) {
        item.waveform = recording->waveform;
        item.duration = recording->duration;
    }
    item.onCopy = [url, toast = services_.showToast] {
        if (CaptureClipboardWriter().writeFile(url))
            toast(L(QStringLiteral("card.toast.copied")), toastSeconds);
    };
    item.onReveal = revealAction(url);
    item.onDelete = trashAction(url, std::move(dismiss), services_.showToast, services_.defaults);
    item.onOpen = [files = services_.files, url] { files->openURL(url); };
    return item;
}

CaptureCardItem CaptureCardActions::addingText(const CaptureCardItem& item, const QString& text,
                                               const CaptureDelivery& delivery,
                                               std::function<void()> dismiss) const {
    CaptureCardItem::Action translate;
    if (item.onEdit && services_.translationAvailable()) {
        const std::optional<QByteArray> png = delivery.imageData();
        translate = [png, pixels = delivery.content.pixels, dismiss = std::move(dismiss),
                     annotate = services_.annotate] {
            // The card's picture is no stand-in for the capture here: nothing to translate.
            withFullImage(pixels, png, std::nullopt, QImage(), [dismiss, annotate](const QImage& image) {
                if (image.isNull())
                    return;
                dismiss();
                annotate(image, 1, true, false);
            });
        };
    }
    CaptureCardItem::Action copyText = [text, toast = services_.showToast] {
        if (OwnClipboard::writeString(OwnClipboardWrite::derived, text))
            toast(L(QStringLiteral("card.toast.textCopied")), toastSeconds);
    };
    return item.addingCopyText(std::move(copyText), std::move(translate));
}
