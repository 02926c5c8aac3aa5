#include "stickers/model/StickerImagePayloadResolver.h"

#include "clipboard/ThumbnailMaker.h"
#include "core/clips/ClipItem.h"
#include "core/clips/FileURLPathDecoder.h"
#include "core/clips/PlainTextDecoding.h"
#include "platform/ClipboardTypes.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringDecoder>

namespace {

// Megabytes; a full decode of the largest accepted picture at four bytes a pixel fits.
int allocationLimitMegabytes() {
    return int(ThumbnailMaker::maxInputPixels * 4 / (1024 * 1024)) + 1;
}

bool withinPixelLimit(const QSize& size) {
    return size.width() >= 1 && size.height() >= 1 &&
           qint64(size.width()) * size.height() <= ThumbnailMaker::maxInputPixels;
}

struct Decoded {
    QImage image;
    QByteArray format;
};

// The whole picture, upright, or none when it is too large by its header or does not decode.
std::optional<Decoded> decode(const QByteArray& data) {
    if (data.isEmpty() || data.size() > ThumbnailMaker::maxInputBytes)
        return std::nullopt;
    QByteArray bytes = data; // shares the bytes; QBuffer wants a mutable array
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead() || !withinPixelLimit(reader.size()))
        return std::nullopt;
    reader.setAutoTransform(true);
    reader.setAllocationLimit(allocationLimitMegabytes());
    const QByteArray format = reader.format();
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return Decoded{image.convertToFormat(QImage::Format_ARGB32_Premultiplied), format};
}

// The type a decoder's format keeps its bytes under; none for formats that are encoded as PNG.
std::optional<QString> keptType(const QByteArray& format) {
    if (format == "png")
        return ClipboardTypes::png;
    if (format == "jpeg" || format == "jpg")
        return ClipboardTypes::jpeg;
    if (format == "tiff" || format == "tif")
        return ClipboardTypes::tiff;
    if (format == "gif")
        return ClipboardTypes::gif;
    return std::nullopt;
}

// The file's bytes, when it is a regular file within the limits: its size and its
// header's pixel count are checked before anything is read.
std::optional<QByteArray> readPictureFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() < 1 || info.size() > ThumbnailMaker::maxInputBytes)
        return std::nullopt;
    {
        QImageReader header(path);
        header.setDecideFormatFromContent(true);
        if (!header.canRead() || !withinPixelLimit(header.size()))
            return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        return std::nullopt;
    // The file may have grown since it was checked.
    if (file.size() > ThumbnailMaker::maxInputBytes)
        return std::nullopt;
    QByteArray bytes = file.read(ThumbnailMaker::maxInputBytes + 1);
    if (bytes.isEmpty() || bytes.size() > ThumbnailMaker::maxInputBytes)
        return std::nullopt;
    return bytes;
}

std::optional<StickerImagePayload> videoPayload(const QString& path) {
    constexpr int maxPixel = 4096;
    const std::optional<QImage> frame = VideoThumbnailMaker::firstFrame(path, maxPixel);
    if (!frame)
        return std::nullopt;
    StickerImagePayload payload;
    payload.setPixels(*frame);
    payload.title = QFileInfo(path).fileName();
    payload.source = StickerImagePayload::Source::imageFile(path);
    payload.videoPath = path;
    return payload;
}

std::optional<StickerImagePayload> pictureFilePayload(const QString& path) {
    const std::optional<QByteArray> bytes = readPictureFile(path);
    if (!bytes)
        return std::nullopt;
    const std::optional<Decoded> decoded = decode(*bytes);
    if (!decoded)
        return std::nullopt;
    StickerImagePayload payload;
    if (const std::optional<QString> type = keptType(decoded->format)) {
        payload.image = decoded->image;
        payload.data = *bytes;
        payload.pasteboardType = *type;
    } else {
        // Labelling a BMP's bytes as PNG would hand other programs data they cannot read.
        payload.setPixels(decoded->image);
    }
    payload.title = QFileInfo(path).fileName();
    payload.source = StickerImagePayload::Source::imageFile(path);
    return payload;
}

} // namespace

const QSet<QString>& StickerImagePayloadResolver::imageFileExtensions() {
    static const QSet<QString> extensions{
        QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("gif"),
        QStringLiteral("tiff"), QStringLiteral("tif"),  QStringLiteral("bmp"),  QStringLiteral("webp"),
        QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("ico")};
    return extensions;
}

std::optional<StickerImagePayload> StickerImagePayloadResolver::payloadForFilePath(const QString& path) {
    const QString extension = QFileInfo(path).suffix();
    if (ClipboardTypes::isVideoFileExtension(extension))
        return videoPayload(path);
    if (imageFileExtensions().contains(extension.toLower()))
        return pictureFilePayload(path);
    return std::nullopt;
}

bool StickerImagePayloadResolver::isImageType(const QString& type) {
    return ClipboardTypes::isImage(type) || type.startsWith(QLatin1String("image/"));
}

QList<const Representation*>
StickerImagePayloadResolver::imageRepresentationOrder(const Representations& representations) {
    QList<const Representation*> order;
    const auto take = [&](auto matches) {
        for (const Representation& representation : representations)
            if (matches(representation.uti) && !order.contains(&representation))
                order.append(&representation);
    };
    // X11 programs offer the MIME forms of the same formats.
    const auto either = [](const QString& uti, const QString& mime) {
        return [uti, mime](const QString& type) { return type == uti || type == mime; };
    };
    take(either(ClipboardTypes::png, QStringLiteral("image/png")));
    take(either(ClipboardTypes::tiff, QStringLiteral("image/tiff")));
    take(either(ClipboardTypes::jpeg, QStringLiteral("image/jpeg")));
    take(either(ClipboardTypes::gif, QStringLiteral("image/gif")));
    take([](const QString& type) { return type == ClipboardTypes::image; });
    take(isImageType);
    return order;
}

std::optional<StickerImagePayload>
StickerImagePayloadResolver::payload(ClipKind kind, const QString& title,
                                     const Representations& representations) {
    if (kind == ClipKind::fileURL) {
        const QStringList paths = FileURLPathDecoder::paths(representations);
        if (paths.size() != 1)
            return std::nullopt;
        return payloadForFilePath(paths.first());
    }
    if (kind != ClipKind::image)
        return std::nullopt;
    // The best representation that decodes, pinned as it is: its bytes under its own type.
    for (const Representation* representation : imageRepresentationOrder(representations)) {
        const std::optional<Decoded> decoded = decode(representation->data);
        if (!decoded)
            continue;
        StickerImagePayload payload;
        payload.image = decoded->image;
        payload.data = representation->data;
        payload.pasteboardType = representation->uti;
        payload.title = title;
        payload.source = StickerImagePayload::Source::imageData();
        return payload;
    }
    return std::nullopt;
}

std::optional<StickerImagePayload>
StickerImagePayloadResolver::payloadForClip(const ClipItem& clip, const Representations& representations) {
    return payload(clip.kind, clip.preview, representations);
}

bool StickerImagePayloadResolver::isPinnableMediaPath(const QString& path) {
    const QString extension = QFileInfo(path).suffix();
    return imageFileExtensions().contains(extension.toLower()) ||
           ClipboardTypes::isVideoFileExtension(extension);
}

std::optional<StickerTextPayload> StickerTextFilePayloadLoader::payloadForFilePath(const QString& path) {
    const QFileInfo info(path);
    if (!ClipboardTypes::isPlainTextFileExtension(info.suffix()))
        return std::nullopt;
    if (!info.isFile() || info.size() < 1 || info.size() > maxBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        return std::nullopt;
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.isEmpty() || bytes.size() > maxBytes)
        return std::nullopt;
    // A byte-order mark decides; else UTF-8 when the bytes are valid UTF-8; else Latin-1,
    // which reads any bytes.
    QString text;
    if (const auto encoding = QStringConverter::encodingForData(bytes)) {
        // Stateless: a sequence cut off at the end is an error, not held back.
        QStringDecoder decoder(*encoding, QStringConverter::Flag::Stateless);
        text = decoder(bytes);
        if (decoder.hasError())
            return std::nullopt;
    } else if (const std::optional<QString> utf8 = PlainTextDecoding::decodeUTF8(bytes)) {
        text = *utf8;
    } else {
        text = QString::fromLatin1(bytes);
    }
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return StickerTextPayload{text, info.fileName(), false};
}
