// The back half of the coordinator: finished edits become deliveries, images become
// stickers, and images open for editing.
#include "capture/coordinator/CaptureCoordinator.h"

#include "capture/editor/ClipboardImageReader.h"
#include "capture/output/CaptureOutputSink.h"
#include "capture/screen/ScreenshotDiagnostics.h"
#include "capture/screenshot/ScreenshotDropShadow.h"
#include "capture/stickers/PinnedImageManager.h"
#include "platform/ClipboardTypes.h"
#include "platform/Platform.h"
#include "platform/SystemSound.h"
#include "platform/UserDefaults.h"
#include "shared/localization/Localization.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QPointer>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

namespace {

struct Decoration {
    std::optional<QByteArray> png;
    qint64 milliseconds = 0;
};

PinnedContentPayload screenshotPayload(const QImage& image, const QByteArray& png) {
    PinnedImagePayload picture;
    picture.image = image;
    picture.data = png;
    picture.pasteboardType = ClipboardTypes::png;
    picture.title = L(QStringLiteral("menu.screenshot"));
    picture.source = PinnedImagePayload::Source::imageData();
    return PinnedContentPayload::ofImage(picture);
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

QString CaptureCoordinator::dropShadowLogLine(bool succeeded, qsizetype inBytes, qsizetype outBytes,
                                              double scale, qint64 milliseconds) {
    return QStringLiteral("dropShadow %1 in=%2B out=%3B scale=%4 %5ms")
        .arg(succeeded ? QStringLiteral("ok") : QStringLiteral("failed → undecorated"))
        .arg(inBytes)
        .arg(succeeded ? outBytes : 0)
        .arg(shortestDecimal(scale))
        .arg(milliseconds);
}

void CaptureCoordinator::applyAnnotationResult(const AnnotationResult& result, std::optional<QRectF> pinFrame,
                                               bool freshCapture, std::optional<double> captureScale) {
    if (!result.isFinished())
        return;
    const bool enabled = ScreenshotDropShadow::isEnabled(Platform::standardUserDefaults());
    if (!ScreenshotDropShadow::applies(result.action, enabled, freshCapture)) {
        deliver(result.png, result.action, pinFrame);
        return;
    }
    const double scale =
        captureScale ? *captureScale : ScreenshotDropShadow::backingScaleForCaptureAt(pinFrame);
    decorateAndDeliver(result.png, scale, result.action, pinFrame);
}

// Only data crosses to the worker; the delivery happens back on the main thread, through
// the application object: Qt requires a continuation's context to outlive the work, and
// the coordinator may not.
void CaptureCoordinator::decorateAndDeliver(const QByteArray& png, double scale, AnnotationAction action,
                                            std::optional<QRectF> pinFrame) {
    const QPointer<CaptureCoordinator> self(this);
    QtConcurrent::run([png, scale, decorate = services_.decorate] {
        QElapsedTimer timer;
        timer.start();
        Decoration decoration{decorate(png, scale), 0};
        decoration.milliseconds = timer.elapsed();
        return decoration;
    }).then(QCoreApplication::instance(), [self, png, scale, action, pinFrame](const Decoration& decoration) {
        if (!self)
            return;
        const bool succeeded = decoration.png.has_value();
        ScreenshotDiagnostics::log(dropShadowLogLine(
            succeeded, png.size(), succeeded ? decoration.png->size() : 0, scale, decoration.milliseconds));
        if (succeeded)
            self->rememberUndecorated(png, scale, *decoration.png);
        self->deliver(succeeded ? *decoration.png : png, action, pinFrame);
    });
}

void CaptureCoordinator::deliver(const QByteArray& png, AnnotationAction action,
                                 std::optional<QRectF> pinFrame) {
    // Every action leaves a capture file; only a copy touches the clipboard.
    sink_.deliver(png, action == AnnotationAction::copy);
    switch (action) {
    case AnnotationAction::save:
        services_.saveFile(png);
        break;
    case AnnotationAction::pin:
        pinAnnotatedImage(png, pinFrame);
        break;
    case AnnotationAction::copy:
        break;
    }
}

void CaptureCoordinator::rememberUndecorated(const QByteArray& png, double scale,
                                             const QByteArray& decorated) {
    undecoratedCaptures_.append({decorated, png, scale});
    while (undecoratedCaptures_.size() > undecoratedLimit)
        undecoratedCaptures_.removeFirst();
}

std::optional<CaptureCoordinator::UndecoratedCapture>
CaptureCoordinator::undecoratedCapture(const QByteArray& decorated) const {
    for (auto it = undecoratedCaptures_.crbegin(); it != undecoratedCaptures_.crend(); ++it)
        if (it->decorated == decorated)
            return *it;
    return std::nullopt;
}

void CaptureCoordinator::pinAnnotatedImage(const QByteArray& png, std::optional<QRectF> frame) {
    const QImage image = QImage::fromData(png, "PNG");
    if (image.isNull())
        return;
    pinnedImages_->pin(screenshotPayload(image, png), nullptr, true, frame, 0);
}

void CaptureCoordinator::pin(const QList<PinnedContentPayload>& payloads, bool notifyHost) {
    if (payloads.isEmpty())
        return;
    CaptureHost* living = host();
    QWindow* anchor = living ? living->pinAnchorWindow() : nullptr;
    const bool anchorVisible = anchor && anchor->isVisible();
    for (qsizetype i = 0; i < payloads.size(); ++i) {
        // Only the last sticker may take the keyboard, and only from a hidden anchor.
        const bool mayTakeKey = i == payloads.size() - 1 && !anchorVisible;
        pinnedImages_->pin(payloads[i], anchor, mayTakeKey, std::nullopt, cascadeStep * double(i));
    }
    if (notifyHost)
        if (CaptureHost* stillLiving = host())
            stillLiving->captureDidPin(anchorVisible);
}

void CaptureCoordinator::annotate(const QImage& image, double scale, bool translating, bool freshCapture) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) {
        Platform::systemSound().beep();
        return;
    }
    const QImage decoded = QImage::fromData(png, "PNG");
    if (decoded.isNull()) {
        Platform::systemSound().beep();
        return;
    }
    CaptureHost* living = host();
    QWindow* anchor = living ? living->pinAnchorWindow() : nullptr;
    const QPointer<CaptureCoordinator> self(this);
    pinnedImages_->annotate(screenshotPayload(decoded, png), anchor, translating,
                            [self, freshCapture, scale](const AnnotationResult& result) {
                                if (self)
                                    self->applyAnnotationResult(result, std::nullopt, freshCapture, scale);
                            });
}

void CaptureCoordinator::annotateClipboardImage() {
    const std::optional<QImage> image = ClipboardImageReader::currentImage(Platform::generalClipboard());
    if (!image) {
        Platform::systemSound().beep();
        return;
    }
    annotate(*image, 1, false, false);
}

void CaptureCoordinator::toggleAllStickers() {
    pinnedImages_->toggleAllVisibility();
}

int CaptureCoordinator::stickerCount() const {
    return pinnedImages_->stickerCount();
}

int CaptureCoordinator::hiddenStickerCount() const {
    return pinnedImages_->hiddenStickerCount();
}
