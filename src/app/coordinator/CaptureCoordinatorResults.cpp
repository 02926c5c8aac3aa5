// The back half of the coordinator: finished edits become deliveries, images become
// stickers, and images open for editing.
#include "app/coordinator/CaptureCoordinator.h"

#include "capture/output/CaptureOutputSink.h"
#include "capture/screenshot/ScreenshotDropShadow.h"
#include "editor/session/ClipboardImageReader.h"
#include "platform/ClipboardTypes.h"
#include "platform/PlatformServices.h"
#include "platform/PngWriter.h"
#include "platform/PreferencesStore.h"
#include "platform/SystemSound.h"
#include "screen/ScreenshotDiagnostics.h"
#include "shared/localization/Localization.h"
#include "stickers/model/StickerPinning.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QPointer>
#include <QThreadPool>
#include <QWindow>

namespace {

struct Decoration {
    QImage source;
    std::optional<QImage> image;
    qint64 milliseconds = 0;
};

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

QString CaptureCoordinator::shortestDecimal(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    const bool plainInteger = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.isDigit() || c == u'-';
    });
    if (plainInteger)
        text += QStringLiteral(".0");
    return text;
}

QString CaptureCoordinator::dropShadowLogLine(bool succeeded, QSize in, QSize out, double scale,
                                              qint64 milliseconds) {
    const auto pixels = [](QSize size) {
        return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    };
    return QStringLiteral("dropShadow %1 in=%2 out=%3 scale=%4 %5ms")
        .arg(succeeded ? QStringLiteral("ok") : QStringLiteral("failed → undecorated"))
        .arg(pixels(in))
        .arg(succeeded ? pixels(out) : QStringLiteral("0x0"))
        .arg(shortestDecimal(scale))
        .arg(milliseconds);
}

void CaptureCoordinator::applyAnnotationResult(const AnnotationResult& result, std::optional<QRectF> pinFrame,
                                               bool freshCapture, std::optional<double> captureScale) {
    if (!result.isFinished() || result.image.isNull())
        return;
    const CaptureResult capture{
        result.image,
        captureScale ? *captureScale
                     : ScreenshotDropShadow::backingScaleForCaptureAt(pinFrame, context_.services.screens()),
        pinFrame, result.action};
    const bool enabled = ScreenshotDropShadow::isEnabled(context_.services.preferencesStore());
    if (ScreenshotDropShadow::applies(result.action, enabled, freshCapture))
        decorateAndDeliver(capture);
    else
        deliver(capture);
}

// Only values cross to the worker; the delivery happens back on the main thread, through
// the application object (the coordinator may be gone by then), and always on a later turn
// of its loop: a continuation attached to work already finished would run at once, inside
// the caller, ahead of what the caller does after starting the work.
void CaptureCoordinator::decorateAndDeliver(const CaptureResult& capture, const QByteArray& encoded) {
    const QPointer<CaptureCoordinator> self(this);
    const QPointer<QCoreApplication> app(QCoreApplication::instance());
    QThreadPool::globalInstance()->start([self, app, capture, encoded, decorate = services_.decorate] {
        QElapsedTimer timer;
        timer.start();
        Decoration decoration;
        decoration.source = capture.image.isNull() ? QImage::fromData(encoded, "PNG") : capture.image;
        if (!decoration.source.isNull())
            decoration.image = decorate(decoration.source, capture.scale);
        decoration.milliseconds = timer.elapsed();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app.data(),
            [self, capture, encoded, decoration = std::move(decoration)] {
                if (!self)
                    return;
                const bool succeeded = decoration.image.has_value() && !decoration.image->isNull();
                ScreenshotDiagnostics::log(dropShadowLogLine(succeeded, decoration.source.size(),
                                                             succeeded ? decoration.image->size() : QSize(),
                                                             capture.scale, decoration.milliseconds));
                if (!succeeded) {
                    if (capture.image.isNull())
                        self->sink_.deliver(encoded, capture.action == AnnotationAction::copy);
                    else
                        self->deliver(capture);
                    return;
                }
                self->rememberUndecorated(decoration.source, capture.scale, *decoration.image);
                CaptureResult decorated = capture;
                decorated.image = *decoration.image;
                self->deliver(decorated);
            },
            Qt::QueuedConnection);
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

void CaptureCoordinator::rememberUndecorated(const QImage& image, double scale, const QImage& decorated) {
    undecoratedCaptures_.append({decorated, image, scale});
    while (undecoratedCaptures_.size() > undecoratedLimit)
        undecoratedCaptures_.removeFirst();
}

std::optional<CaptureCoordinator::UndecoratedCapture>
CaptureCoordinator::undecoratedCapture(const QImage& decorated) const {
    if (decorated.isNull())
        return std::nullopt;
    // The delivered pixels share the remembered ones' data, so the match is cheap.
    for (auto it = undecoratedCaptures_.crbegin(); it != undecoratedCaptures_.crend(); ++it)
        if (it->decorated.cacheKey() == decorated.cacheKey() || it->decorated == decorated)
            return *it;
    return std::nullopt;
}

void CaptureCoordinator::pinAnnotatedImage(const QImage& image, const QByteArray& png,
                                           std::optional<QRectF> frame) {
    if (image.isNull())
        return;
    stickers_->pin(screenshotPayload(image, png), nullptr, true, frame, 0);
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
