#include "stickers/content/StickerContentSaver.h"

#include "platform/ClipboardTypes.h"
#include "shared/localization/Localization.h"
#include "shared/ui/SaveFileDialog.h"
#include "shared/ui/ScreenshotToast.h"
#include "stickers/model/StickerPayload.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>

namespace {

// Streams the file into the destination, which is replaced only when all of it arrived.
bool copyAtomically(const QString& source, const QString& destination) {
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    QSaveFile output(destination);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    QByteArray chunk;
    while (!input.atEnd()) {
        chunk = input.read(1 << 20);
        if (chunk.isEmpty() && input.error() != QFileDevice::NoError)
            break;
        if (output.write(chunk) != chunk.size()) {
            output.cancelWriting();
            return false;
        }
    }
    if (input.error() != QFileDevice::NoError) {
        output.cancelWriting();
        return false;
    }
    return output.commit();
}

} // namespace

StickerImageBytes StickerContentSaver::pngBytes(const StickerImagePayload& payload) {
    if (payload.pasteboardType == ClipboardTypes::png || payload.image.isNull())
        return payload.data;
    return StickerImageBytes::pngOf(payload.image);
}

AnnotationFileSaver::Outcome StickerContentSaver::savePNG(const StickerImagePayload& payload,
                                                          SaveFileDialog& dialog, const QDateTime& now) {
    const StickerImageBytes png = pngBytes(payload);
    png.request({});
    return AnnotationFileSaver::save([&png] { return png.waitForBytes(); }, dialog, now);
}

AnnotationFileSaver::Outcome StickerContentSaver::saveVideo(const QString& path, SaveFileDialog& dialog) {
    const QFileInfo source(path);
    SaveFileDialog::Request request;
    request.proposedName = source.fileName();
    request.folder = AnnotationFileSaver::desktopFolder();
    const QString extension = source.suffix().toLower();
    if (!extension.isEmpty()) {
        // The type's name as the desktop's shared MIME data gives it; the pattern is not translated.
        const QString comment =
            QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).comment();
        request.nameFilter = comment + QStringLiteral(" (*.") + extension + u')';
        request.defaultSuffix = extension;
    }
    const auto destination = dialog.run(request);
    if (!destination)
        return AnnotationFileSaver::Outcome::cancelled;
    // The proposed name is the source's own: picking the source (by any path to it) must not
    // touch it. Nothing is written and the toast says why.
    const QString sourcePath = source.canonicalFilePath();
    if (!sourcePath.isEmpty() && QFileInfo(*destination).canonicalFilePath() == sourcePath) {
        ScreenshotToast::show(L(QStringLiteral("sticker.saveVideo.sameFile")),
                              AnnotationFileSaver::failureToastSeconds);
        return AnnotationFileSaver::Outcome::cancelled;
    }
    if (copyAtomically(path, *destination))
        return AnnotationFileSaver::Outcome::saved;
    ScreenshotToast::show(L(QStringLiteral("sticker.saveVideo.failed")),
                          AnnotationFileSaver::failureToastSeconds);
    return AnnotationFileSaver::Outcome::failed;
}
