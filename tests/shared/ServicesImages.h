#pragma once
// Images the system-service tests read: rendered text, encoded files with orientations.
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
    QFont font(QStringLiteral("Nimbus Sans"));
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

inline QByteArray
encoded(const QImage& image, const char* format,
        QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(transformation);
    writer.write(image);
    return data;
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
