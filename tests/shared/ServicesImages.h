#pragma once
// Images the system-service tests read: rendered text, encoded files with orientations.
#include "support/TestFonts.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QStringList>

namespace ServicesImages {

// Black lines of text on white (or transparent) paper, each line at its own row; the
// rectangles where the lines were drawn come back in `lineRects`.
inline QImage renderedText(const QStringList& lines, QList<QRect>* lineRects = nullptr,
                           bool transparent = false, QSize size = QSize(900, 300), int pixelSize = 40) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(transparent ? Qt::transparent : Qt::white);
    QPainter painter(&image);
    QFont font = TestFonts::named(TestFonts::helveticaMetrics());
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font);
    int y = 40;
    for (const QString& line : lines) {
        const QRect rect(40, y, metrics.horizontalAdvance(line), metrics.height());
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, line);
        if (lineRects)
            lineRects->append(rect);
        y += metrics.height() * 2;
    }
    return image;
}

// JPEG data with an Exif orientation tag (1 to 8) put in front of its segments, written
// byte by byte as a camera does.
inline QByteArray withExifOrientation(const QByteArray& data, int orientation) {
    // APP1 "Exif": big-endian TIFF header, one IFD with the orientation (tag 0x0112, SHORT).
    const QByteArray tiff =
        QByteArray("MM\x00\x2A\x00\x00\x00\x08\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01", 18) +
        QByteArray(1, '\0') + QByteArray(1, char(orientation)) + QByteArray(2, '\0') + QByteArray(4, '\0');
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    const int length = int(payload.size()) + 2;
    const QByteArray segment = QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + payload;
    return data.left(2) + segment + data.mid(2);
}

inline QByteArray
encoded(const QImage& image, const char* format,
        QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    if (transformation == QImageIOHandler::TransformationNone || !data.startsWith("\xFF\xD8"))
        return data;
    // The JPEG writer bakes a transformation into the pixels; a camera stores the pixels as
    // taken and says how to turn them in an Exif orientation tag, which is what readers meet.
    int orientation = 1;
    switch (transformation) {
    case QImageIOHandler::TransformationMirror:
        orientation = 2;
        break;
    case QImageIOHandler::TransformationRotate180:
        orientation = 3;
        break;
    case QImageIOHandler::TransformationFlip:
        orientation = 4;
        break;
    case QImageIOHandler::TransformationFlipAndRotate90:
        orientation = 5;
        break;
    case QImageIOHandler::TransformationRotate90:
        orientation = 6;
        break;
    case QImageIOHandler::TransformationMirrorAndRotate90:
        orientation = 7;
        break;
    case QImageIOHandler::TransformationRotate270:
        orientation = 8;
        break;
    default:
        break;
    }
    return withExifOrientation(data, orientation);
}

// A picture whose left half is red and right half blue, so orientation shows.
inline QImage twoColour(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

} // namespace ServicesImages
