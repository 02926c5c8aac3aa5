#include "editor/session/AnnotationImageImport.h"

#include "core/images/PngChunks.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardTypes.h"
#include "platform/PngWriter.h"
#include "shared/services/ImageDownsampler.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTransform>
#include <QUrl>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace Types = ClipboardTypes;

namespace {

// Qt's JPEG reader makes a cut file into a picture that is grey below the cut, and says so
// only in a warning. Entropy-coded data never holds a marker, so a whole file has its
// end-of-image marker after its last start-of-scan marker.
bool jpegIsWhole(const QByteArray& data) {
    const qsizetype lastScan = data.lastIndexOf(QByteArrayView("\xFF\xDA", 2));
    return lastScan >= 0 && data.indexOf(QByteArrayView("\xFF\xD9", 2), lastScan + 2) >= 0;
}

const QString tiffType = QStringLiteral("image/tiff");

using Transformations = QImageIOHandler::Transformations;

// What a decoder learns from a picture's first bytes.
struct Header {
    QByteArray format;
    QSize size;
    // How the stored pixels are turned to show the picture upright.
    Transformations transformation = QImageIOHandler::TransformationNone;
    // Whether the decoder applies that turn itself; otherwise it is ours to apply.
    bool decoderTurns = true;

    bool upright() const { return transformation == QImageIOHandler::TransformationNone; }
};

// The turn an EXIF orientation (1...8) stands for.
Transformations exifTransformation(int orientation) {
    using H = QImageIOHandler;
    switch (orientation) {
    case 2:
        return H::TransformationMirror;
    case 3:
        return H::TransformationRotate180;
    case 4:
        return H::TransformationFlip;
    case 5:
        return H::TransformationFlipAndRotate90;
    case 6:
        return H::TransformationRotate90;
    case 7:
        return H::TransformationMirrorAndRotate90;
    case 8:
        return H::TransformationRotate270;
    default:
        return H::TransformationNone;
    }
}

// The orientation in a PNG's eXIf chunk, which the toolkit's PNG decoder does not read.
std::optional<int> pngExifOrientation(const QByteArray& png) {
    const auto u16 = [](const char* p, bool little) {
        return little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    };
    const auto u32 = [](const char* p, bool little) {
        return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    };
    qint64 at = 8;
    while (at + 12 <= png.size()) {
        const qint64 length = qFromBigEndian<quint32>(png.constData() + at);
        const QByteArray type = png.mid(at + 4, 4);
        if (type == "IEND" || at + 12 + length > png.size())
            return std::nullopt;
        if (type == "eXIf") {
            const QByteArray tiff = png.mid(at + 8, length);
            if (tiff.size() < 8 || (!tiff.startsWith("II") && !tiff.startsWith("MM")))
                return std::nullopt;
            const bool little = tiff.startsWith("II");
            const qint64 directory = u32(tiff.constData() + 4, little);
            if (directory + 2 > tiff.size())
                return std::nullopt;
            const int entries = u16(tiff.constData() + directory, little);
            for (int i = 0; i < entries; ++i) {
                const qint64 entry = directory + 2 + qint64(i) * 12;
                if (entry + 12 > tiff.size())
                    return std::nullopt;
                if (u16(tiff.constData() + entry, little) == 0x0112 &&
                    u16(tiff.constData() + entry + 2, little) == 3)
                    return u16(tiff.constData() + entry + 8, little);
            }
            return std::nullopt;
        }
        at += 12 + length;
    }
    return std::nullopt;
}

// Mirrored or flipped first, then turned a quarter clockwise, as the flags are defined.
QImage turned(QImage image, Transformations transformation) {
    if (transformation & QImageIOHandler::TransformationMirror)
        image = image.mirrored(true, false);
    if (transformation & QImageIOHandler::TransformationFlip)
        image = image.mirrored(false, true);
    if (transformation & QImageIOHandler::TransformationRotate90)
        image = image.transformed(QTransform().rotate(90));
    return image;
}

// None for data that is no picture, has no size, or has more pixels than may be decoded.
// Decides by content: a file's name says nothing about what it holds. `data`, when given,
// is what the reader reads, searched for an orientation the decoder overlooks.
std::optional<Header> readHeader(QImageReader& reader, const QByteArray* data = nullptr) {
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return std::nullopt;
    if (PngChunks::claimMoreThanHeld(reader))
        return std::nullopt;
    const QSize size = reader.size();
    if (size.width() < 1 || size.height() < 1)
        return std::nullopt;
    if (qint64(size.width()) * size.height() > AnnotationImageImport::maxSourcePixels)
        return std::nullopt;
    Header header{reader.format(), size, reader.transformation(), true};
    if (data && header.format == "png" && header.upright()) {
        if (const auto orientation = pngExifOrientation(*data)) {
            header.transformation = exifTransformation(*orientation);
            header.decoderTurns = false;
        }
    }
    return header;
}

std::optional<QByteArray> dataOf(const QList<ClipboardItem>& items, const QString& type) {
    for (const ClipboardItem& item : items)
        if (auto data = item.data(type))
            return data;
    return std::nullopt;
}

// The local path a file URL names; none for remote URLs, which are never fetched.
std::optional<QString> localPath(const QByteArray& url) {
    const QUrl parsed = QUrl::fromEncoded(url.trimmed());
    if (!parsed.isLocalFile())
        return std::nullopt;
    const QString host = parsed.host();
    if (!host.isEmpty() && host.compare(u"localhost", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return parsed.toLocalFile();
}

// A regular file within the size limit; other files (FIFOs, devices) could block or never end.
bool isReadableRegularFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.size() <= AnnotationImageImport::maxFileBytes;
}

// Reads only the first bytes: a file that is no picture is never read whole.
bool holdsImage(const QString& path) {
    if (!isReadableRegularFile(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        return false;
    QImageReader reader(&file);
    return readHeader(reader).has_value();
}

std::optional<QByteArray> readWhole(const QString& path) {
    if (!isReadableRegularFile(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        return std::nullopt;
    // The file may have grown since it was checked.
    if (file.size() > AnnotationImageImport::maxFileBytes)
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty() || bytes.size() > AnnotationImageImport::maxFileBytes)
        return std::nullopt;
    return bytes;
}

// The first file URL of the items whose file holds a picture.
std::optional<QString> imageFilePath(const QList<ClipboardItem>& items) {
    for (const ClipboardItem& item : items) {
        const auto url = item.data(Types::fileURL);
        if (!url)
            continue;
        const auto path = localPath(*url);
        if (path && holdsImage(*path))
            return path;
    }
    return std::nullopt;
}

bool offersImageType(const QStringList& types) {
    const QStringList readable = AnnotationImageImport::imageTypes();
    return std::any_of(types.begin(), types.end(),
                       [&](const QString& type) { return readable.contains(type); });
}

QStringList typesOf(const QList<ClipboardItem>& items) {
    QStringList types;
    for (const ClipboardItem& item : items)
        for (const QString& type : item.types())
            if (!types.contains(type))
                types.append(type);
    return types;
}

// The readable picture types of an offer in the order they are tried: PNG, TIFF, then
// the others in offered order.
QStringList imageTypeOrder(const QStringList& offered) {
    const QStringList readable = AnnotationImageImport::imageTypes();
    QStringList order;
    for (const QString& type : {Types::png, tiffType})
        if (offered.contains(type))
            order.append(type);
    for (const QString& type : offered)
        if (!order.contains(type) && readable.contains(type))
            order.append(type);
    return order;
}

} // namespace

QStringList AnnotationImageImport::imageTypes() {
    QStringList types;
    for (const QByteArray& mime : QImageReader::supportedMimeTypes()) {
        const QString type = Types::typeForMimeType(QString::fromLatin1(mime));
        if (!types.contains(type))
            types.append(type);
    }
    return types;
}

QStringList AnnotationImageImport::draggedTypes() {
    return QStringList{Types::fileURL} + imageTypes();
}

bool AnnotationImageImport::canImport(const Clipboard& clipboard) {
    const QStringList types = clipboard.types();
    if (offersImageType(types))
        return true;
    return types.contains(Types::fileURL) &&
           imageFilePath(clipboard.itemsOfTypes({Types::fileURL})).has_value();
}

bool AnnotationImageImport::canImport(const QList<ClipboardItem>& items) {
    return offersImageType(typesOf(items)) || imageFilePath(items).has_value();
}

int AnnotationImageImport::maxPixelForCanvas(const QSizeF& size) {
    const double longer = std::max(size.width(), size.height());
    if (std::isnan(longer))
        return 256;
    return int(std::clamp(std::ceil(longer) * 2, 256.0, 4096.0));
}

std::optional<AnnotationImage> AnnotationImageImport::payload(const Clipboard& clipboard, int maxPixel) {
    // The same order as for items, each type's data asked for only when it is tried.
    const QStringList offered = clipboard.types();
    if (offered.contains(Types::fileURL))
        if (const auto path = imageFilePath(clipboard.itemsOfTypes({Types::fileURL})))
            if (const auto bytes = readWhole(*path))
                if (auto image = payloadFromEncoded(*bytes, maxPixel))
                    return image;
    for (const QString& type : imageTypeOrder(offered))
        for (const QByteArray& data : imageData(clipboard.itemsOfTypes({type})))
            if (auto image = payloadFromEncoded(data, maxPixel))
                return image;
    return std::nullopt;
}

std::optional<AnnotationImage> AnnotationImageImport::payload(const QList<ClipboardItem>& items,
                                                              int maxPixel) {
    // A file that cannot be read or decoded leaves the picture data on offer to try.
    if (const auto path = imageFilePath(items))
        if (const auto bytes = readWhole(*path))
            if (auto image = payloadFromEncoded(*bytes, maxPixel))
                return image;
    for (const QByteArray& data : imageData(items))
        if (auto image = payloadFromEncoded(data, maxPixel))
            return image;
    return std::nullopt;
}

std::optional<QByteArray> AnnotationImageImport::encodedPicture(const Clipboard& clipboard) {
    const QStringList offered = clipboard.types();
    if (offered.contains(Types::fileURL))
        if (const auto path = imageFilePath(clipboard.itemsOfTypes({Types::fileURL})))
            if (auto bytes = readWhole(*path))
                return bytes;
    for (const QString& type : imageTypeOrder(offered))
        for (const QByteArray& data : imageData(clipboard.itemsOfTypes({type}))) {
            QByteArray bytes = data;
            QBuffer buffer(&bytes);
            if (!buffer.open(QIODevice::ReadOnly))
                continue;
            QImageReader reader(&buffer);
            if (readHeader(reader))
                return data;
        }
    return std::nullopt;
}

QList<QByteArray> AnnotationImageImport::imageData(const QList<ClipboardItem>& items) {
    QList<QByteArray> result;
    for (const QString& type : imageTypeOrder(typesOf(items)))
        if (const auto data = dataOf(items, type))
            result.append(*data);
    return result;
}

std::optional<AnnotationImage> AnnotationImageImport::payloadFromEncoded(const QByteArray& data,
                                                                         int maxPixel) {
    QByteArray bytes = data; // shares the bytes; QBuffer wants a mutable array
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    const auto header = readHeader(reader, &data);
    if (!header)
        return std::nullopt;
    if (header->format == "jpeg" && !jpegIsWhole(data))
        return std::nullopt;
    const int width = header->size.width(), height = header->size.height();
    if (header->format == "png" && header->upright() && std::max(width, height) <= maxPixel) {
        // Kept as they came, once they are known to decode: a broken file must not reach
        // the document, where it would only fail later.
        if (reader.read().isNull())
            return std::nullopt;
        return AnnotationImage{QUuid::createUuid(), data, double(width), double(height)};
    }
    const auto thumbnail = ImageDownsampler::downsampledImage(data, maxPixel);
    if (!thumbnail || thumbnail->isNull())
        return std::nullopt;
    // A turn keeps the longer side, so the bound still holds.
    return payloadFromImage(header->decoderTurns ? *thumbnail : turned(*thumbnail, header->transformation),
                            maxPixel);
}

std::optional<AnnotationImage> AnnotationImageImport::payloadFromImage(const QImage& image, int maxPixel) {
    if (image.isNull())
        return std::nullopt;
    QImage encoded = image;
    const int longer = std::max(image.width(), image.height());
    if (maxPixel > 0 && maxPixel < longer) {
        // Sides cut toward zero; the longer one lands on maxPixel exactly.
        const int width = std::max(1, int(qint64(image.width()) * maxPixel / longer));
        const int height = std::max(1, int(qint64(image.height()) * maxPixel / longer));
        QImage source = image;
        if (source.colorSpace().isValid() && source.colorSpace() != QColorSpace(QColorSpace::SRgb))
            source = source.convertedToColorSpace(QColorSpace(QColorSpace::SRgb));
        encoded = source.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                      .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (encoded.isNull())
            return std::nullopt;
    }
    const auto png = pngData(encoded);
    if (!png)
        return std::nullopt;
    return AnnotationImage{QUuid::createUuid(), *png, double(encoded.width()), double(encoded.height())};
}

// Imports are encoded like every other PNG the program writes.
std::optional<QByteArray> AnnotationImageImport::pngData(const QImage& image) {
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes = PngWriter::encode(image);
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

std::optional<QImage> AnnotationImageImport::decodeImage(const QByteArray& data) {
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    const auto header = readHeader(reader, &data);
    if (!header)
        return std::nullopt;
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return (header->decoderTurns ? image : turned(image, header->transformation))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QRectF AnnotationImageImport::placement(const QSizeF& pixelSize, const QSizeF& canvasSize,
                                        std::optional<QPointF> anchor, double pointsPerPixel) {
    if (!(pixelSize.width() > 0) || !(pixelSize.height() > 0) || !(canvasSize.width() > 0) ||
        !(canvasSize.height() > 0))
        return QRectF();
    const QSizeF natural = pixelSize * pointsPerPixel;
    const double scale = std::min(
        {1.0, canvasSize.width() * 0.5 / natural.width(), canvasSize.height() * 0.5 / natural.height()});
    const double width = std::max(1.0, std::round(natural.width() * scale));
    const double height = std::max(1.0, std::round(natural.height() * scale));
    const QPointF centre = anchor.value_or(QPointF(canvasSize.width() / 2, canvasSize.height() / 2));
    const double x = std::min(std::max(std::round(centre.x() - width / 2), 0.0), canvasSize.width() - width);
    const double y =
        std::min(std::max(std::round(centre.y() - height / 2), 0.0), canvasSize.height() - height);
    return QRectF(x, y, width, height);
}

AnnotationElement AnnotationImageImport::element(const AnnotationImage& image, const QRectF& rect) {
    return AnnotationElement{QUuid::createUuid(), AnnotationKind::image(image), Geometry::rect(rect),
                             AnnotationStyle::defaultStyle()};
}
