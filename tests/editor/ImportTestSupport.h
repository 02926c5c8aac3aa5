#pragma once
// Pictures for import tests, encoded in memory; real files are made from them in a
// temporary folder by the tests that need files.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QtEndian>
#include <optional>

inline QByteArray
encodedPicture(const QImage& image, const char* format,
               std::optional<QImageIOHandler::Transformation> transformation = std::nullopt) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (transformation)
        writer.setTransformation(*transformation);
    if (!writer.write(image))
        return {};
    return bytes;
}

// Seeded noise: compresses badly, so a cut file loses real image data.
inline QImage noisePicture(int width, int height, quint32 seed = 7) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

// Red on the left half, blue on the right: shows which way a picture was turned.
inline QImage halvesPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

inline quint32 pngCrc(const QByteArray& bytes) {
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

inline QByteArray pngChunk(const char* type, const QByteArray& data) {
    QByteArray typed = QByteArray(type) + data;
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk += typed;
    QByteArray crc(4, '\0');
    qToBigEndian(pngCrc(typed), crc.data());
    return chunk + crc;
}

// A valid black-and-white PNG of the size, all zero rows: a few kilobytes that claim
// an enormous bitmap.
inline QByteArray hugeBlankPng(quint32 width, quint32 height) {
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 1; // bit depth; colour type 0 (grey), no interlacing
    const QByteArray rows(qsizetype(height) * (1 + (width + 7) / 8), '\0');
    const QByteArray zlib = qCompress(rows, 9).mid(4); // without Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", zlib) +
           pngChunk("IEND", {});
}

// The PNG with the size in its header replaced (the checksum kept valid).
inline QByteArray pngClaimingSize(QByteArray png, quint32 width, quint32 height) {
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    QByteArray crc(4, '\0');
    qToBigEndian(pngCrc(png.mid(12, 17)), crc.data());
    png.replace(29, 4, crc);
    return png;
}

// An EXIF block (little-endian TIFF) holding only the orientation (1 upright ... 8).
inline QByteArray exifOrientation(quint16 orientation) {
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff += QByteArray("\x01\0\x12\x01\x03\0\x01\0\0\0", 10);
    tiff += char(orientation & 0xff);
    tiff += char(orientation >> 8);
    tiff += QByteArray(6, '\0'); // the value's padding, then no further directory
    return tiff;
}

// The JPEG with an EXIF segment after its JFIF header saying how the picture is turned.
inline QByteArray jpegWithOrientation(const QByteArray& jpeg, quint16 orientation) {
    const QByteArray payload = QByteArray("Exif\0\0", 6) + exifOrientation(orientation);
    QByteArray segment("\xff\xe1", 2);
    QByteArray length(2, '\0');
    qToBigEndian(quint16(payload.size() + 2), length.data());
    segment += length + payload;
    const int app0End = 4 + qFromBigEndian<quint16>(jpeg.constData() + 4);
    return jpeg.left(app0End) + segment + jpeg.mid(app0End);
}

// The PNG with an eXIf chunk before its image data.
inline QByteArray pngWithOrientation(const QByteArray& png, quint16 orientation) {
    return png.left(33) + pngChunk("eXIf", exifOrientation(orientation)) + png.mid(33);
}
