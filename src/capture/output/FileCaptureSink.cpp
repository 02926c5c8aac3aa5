#include "capture/output/FileCaptureSink.h"

#include "capture/output/CaptureOutputPolicy.h"
#include "capture/output/CaptureRecents.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "shared/services/SecurityScopedFileAccess.h"
#include "shared/ui/ScreenshotToast.h"

#include <QWidget>

FileCaptureSink::FileCaptureSink(CaptureRecents& recents, Clock now)
    : recents_(recents), now_(std::move(now)) {}

void FileCaptureSink::deliver(const QByteArray& png, bool copyToClipboard) {
    if (copyToClipboard)
        writePNGToPasteboard(png);
    const QDateTime date = now_();
    const std::optional<QString> path =
        CaptureOutputPolicy::writePNGToDisk(png, date, BuildTarget::current());
    if (path) {
        const QUrl url = QUrl::fromLocalFile(*path);
        SecurityScopedFileAccess::mint(url);
        recents_.record(url);
        if (onDelivered)
            onDelivered(
                CaptureDelivery{CaptureDelivery::Content::image(png), url, copyToClipboard, std::nullopt});
        return;
    }
    ScreenshotToast::show(L(QStringLiteral("brenza.toast.saveFailed")), failureToastSeconds);
    if (onDelivered)
        onDelivered(CaptureDelivery{CaptureDelivery::Content::image(png), std::nullopt, copyToClipboard,
                                    std::nullopt});
}

void FileCaptureSink::deliver(const QUrl& mediaFile) {
    SecurityScopedFileAccess::mint(mediaFile);
    recents_.record(mediaFile);
    writeFileToPasteboard(mediaFile);
    if (onDelivered)
        onDelivered(
            CaptureDelivery{CaptureDelivery::Content::media(mediaFile), mediaFile, true, std::nullopt});
}
