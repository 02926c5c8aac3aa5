#include "capture/stickers/PinnedContentPayloadResolver.h"

#include "capture/editor/ClipboardImageReader.h"
#include "platform/ClipboardTypes.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

std::optional<QByteArray> encodePNG(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

} // namespace

std::optional<PinnedContentPayload> PinnedContentPayloadResolver::payload(const Clipboard& clipboard) {
    const std::optional<QImage> image = ClipboardImageReader::currentImage(clipboard);
    if (!image || image->isNull())
        return std::nullopt;
    const std::optional<QByteArray> png = encodePNG(*image);
    if (!png)
        return std::nullopt;
    PinnedImagePayload picture;
    picture.image = *image;
    picture.data = *png;
    picture.pasteboardType = ClipboardTypes::png;
    picture.source = PinnedImagePayload::Source::imageData();
    return PinnedContentPayload::ofImage(picture);
}

std::optional<PinnedContentPayload>
PinnedContentPayloadResolver::payloadForSingleFilePath(const QString& path) {
    QByteArray bytes;
    if (QFile file(path); file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (bytes.isEmpty())
        return std::nullopt;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    PinnedImagePayload picture;
    picture.image = image;
    picture.data = bytes;
    picture.pasteboardType = ClipboardTypes::png;
    if (reader.format() != "png") {
        const std::optional<QByteArray> png = encodePNG(image);
        if (!png)
            return std::nullopt;
        picture.data = *png;
    }
    picture.title = QFileInfo(path).fileName();
    picture.source = PinnedImagePayload::Source::imageFile(path);
    return PinnedContentPayload::ofImage(picture);
}
