#include "capture/output/FileCaptureSink.h"

#include "capture/output/CaptureOutputPolicy.h"
#include "capture/output/CaptureRecents.h"
#include "platform/PngWriter.h"
#include "platform/SerialQueue.h"
#include "platform/SystemLog.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "shared/services/CaptureSaveFolder.h"
#include "shared/ui/ScreenshotToast.h"

#include <QObject>
#include <QWidget>

namespace {

FileCaptureSink::Writer saveFolderWriter(PreferencesStore& preferences) {
    return [&preferences](const QByteArray& png, const QDateTime& date) {
        return CaptureOutputPolicy::writePNGToDisk(png, date, BuildTarget::current(), preferences,
                                                   CaptureFileSystem::standard());
    };
}

} // namespace

FileCaptureSink::FileCaptureSink(CaptureRecents& recents, PreferencesStore& preferences, Clock now,
                                 Writer write, Encoder encode)
    : recents_(recents), now_(std::move(now)),
      write_(write ? std::move(write) : saveFolderWriter(preferences)),
      encode_(encode ? std::move(encode)
                     : Encoder([](const QImage& image) { return PngWriter::encode(image); })),
      context_(std::make_unique<QObject>()),
      writes_(std::make_unique<SerialQueue>(QString::fromLatin1(writeQueueLabel))) {}

FileCaptureSink::~FileCaptureSink() {
    writes_.reset();
}

void FileCaptureSink::deliver(const CaptureResult& capture, bool copyToClipboard, Encoded encoded) {
    const QDateTime date = now_();
    QObject* context = context_.get();
    writes_->async([this, context, encode = encode_, write = write_, image = capture.image, copyToClipboard,
                    encoded = std::move(encoded), date] {
        const QByteArray png = encode(image);
        // The clipboard and the routes need not wait for the disk.
        QMetaObject::invokeMethod(
            context,
            [png, copyToClipboard, encoded] {
                if (png.isEmpty())
                    ScreenshotToast::show(L(QStringLiteral("brenza.toast.saveFailed")), failureToastSeconds);
                else if (copyToClipboard)
                    writePNGToClipboard(png);
                if (encoded)
                    encoded(png);
            },
            Qt::QueuedConnection);
        if (png.isEmpty())
            return;
        const std::optional<QString> path = write(png, date);
        QMetaObject::invokeMethod(
            context,
            [this, content = CaptureDelivery::Content::image(png, image), copyToClipboard, path] {
                finish(content, copyToClipboard, path);
            },
            Qt::QueuedConnection);
    });
}

void FileCaptureSink::deliver(const QByteArray& png, bool copyToClipboard) {
    if (copyToClipboard)
        writePNGToClipboard(png);
    const QDateTime date = now_();
    QObject* context = context_.get();
    writes_->async([this, context, write = write_, png, copyToClipboard, date] {
        const std::optional<QString> path = write(png, date);
        // Dropped when the sink is gone by then; the file stays written.
        QMetaObject::invokeMethod(
            context,
            [this, png, copyToClipboard, path] {
                finish(CaptureDelivery::Content::image(png), copyToClipboard, path);
            },
            Qt::QueuedConnection);
    });
}

void FileCaptureSink::finish(const CaptureDelivery::Content& content, bool copyToClipboard,
                             const std::optional<QString>& path) {
    if (path) {
        const QUrl url = QUrl::fromLocalFile(*path);
        recents_.record(url);
        if (onDelivered)
            onDelivered(CaptureDelivery{content, url, copyToClipboard, std::nullopt});
        return;
    }
    consoleLine(QStringLiteral("capture: the capture could not be saved in the save folder"));
    ScreenshotToast::show(L(QStringLiteral("brenza.toast.saveFailed")), failureToastSeconds);
    if (onDelivered)
        onDelivered(CaptureDelivery{content, std::nullopt, copyToClipboard, std::nullopt});
}

void FileCaptureSink::deliver(const QUrl& mediaFile) {
    recents_.record(mediaFile);
    writeFileToClipboard(mediaFile);
    if (onDelivered)
        onDelivered(
            CaptureDelivery{CaptureDelivery::Content::media(mediaFile), mediaFile, true, std::nullopt});
}
