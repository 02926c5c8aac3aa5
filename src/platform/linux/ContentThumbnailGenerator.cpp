#include "platform/linux/ContentThumbnailGenerator.h"

#include "platform/linux/FFmpegMovieReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPdfDocument>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace {

struct Content {
    bool readable = false;
    QImage picture;
};

// A plain page with a folded corner and the extension, or a folder, for types the
// icon theme does not draw.
QImage drawnIcon(const QString& path, int size, bool folder) {
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    const double unit = size / 16.0;
    if (folder) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x5a, 0x9b, 0xd8));
        painter.drawRoundedRect(QRectF(1 * unit, 3 * unit, 6 * unit, 3 * unit), unit, unit);
        painter.setBrush(QColor(0x7c, 0xb6, 0xe8));
        painter.drawRoundedRect(QRectF(1 * unit, 4.5 * unit, 14 * unit, 9.5 * unit), unit, unit);
        return icon;
    }
    QPainterPath page;
    page.moveTo(3 * unit, 1 * unit);
    page.lineTo(10 * unit, 1 * unit);
    page.lineTo(13 * unit, 4 * unit);
    page.lineTo(13 * unit, 15 * unit);
    page.lineTo(3 * unit, 15 * unit);
    page.closeSubpath();
    painter.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), std::max(1.0, unit / 2)));
    painter.setBrush(Qt::white);
    painter.drawPath(page);
    painter.drawLine(QPointF(10 * unit, 1 * unit), QPointF(10 * unit, 4 * unit));
    painter.drawLine(QPointF(10 * unit, 4 * unit), QPointF(13 * unit, 4 * unit));
    const QString suffix = QFileInfo(path).suffix().left(4).toUpper();
    if (!suffix.isEmpty() && size >= 24) {
        QFont font = painter.font();
        font.setPixelSize(std::max(6, static_cast<int>(2.6 * unit)));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(0x55, 0x55, 0x55));
        painter.drawText(QRectF(3 * unit, 9 * unit, 10 * unit, 4 * unit), Qt::AlignCenter, suffix);
    }
    return icon;
}

QImage pdfFirstPage(const QString& path, int box) {
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1)
        return {};
    const QSizeF points = document.pagePointSize(0);
    if (!(points.width() > 0) || !(points.height() > 0))
        return {};
    const double scale = box / std::max(points.width(), points.height());
    const QSize pixels(std::max(1, static_cast<int>(std::lround(points.width() * scale))),
                       std::max(1, static_cast<int>(std::lround(points.height() * scale))));
    QImage page = document.render(0, pixels);
    if (page.isNull())
        return {};
    // Pages are drawn on white paper, as a viewer shows them.
    QImage paper(page.size(), QImage::Format_ARGB32_Premultiplied);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, page);
    return paper;
}

} // namespace

ContentThumbnailGenerator::ContentThumbnailGenerator(ImageDecoder decodeImage)
    : decodeImage_(std::move(decodeImage)) {}

QImage ContentThumbnailGenerator::contentPicture(const QString& path, int box,
                                                 const ImageDecoder& decodeImage) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (type.name().startsWith(u"image/")) {
        if (decodeImage)
            return decodeImage(path, box);
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize natural = reader.size();
        if (natural.isValid() && std::max(natural.width(), natural.height()) > box)
            reader.setScaledSize(natural.scaled(box, box, Qt::KeepAspectRatio));
        const QImage image = reader.read();
        return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    if (type.inherits(QStringLiteral("application/pdf")))
        return pdfFirstPage(path, box);
    if (type.name().startsWith(u"video/")) {
        try {
            FFmpegMovieReader reader(path);
            if (reader.hasVideoTrack())
                return reader.frameNear(0, box).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        } catch (const MovieReaderError&) {
        }
    }
    return {};
}

QImage ContentThumbnailGenerator::themeIcon(const QString& path, int pixelSize) {
    const int size = std::max(pixelSize, 1);
    const bool folder = QFileInfo(path).isDir();
    QMimeDatabase database;
    const QMimeType type = folder ? database.mimeTypeForName(QStringLiteral("inode/directory"))
                                  : database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull() && folder)
        icon = QIcon::fromTheme(QStringLiteral("folder"));
    if (!icon.isNull()) {
        const QPixmap pixmap = icon.pixmap(QSize(size, size));
        if (!pixmap.isNull()) {
            // Themes may hold only smaller sizes: centred in a square of the asked size.
            QImage square(size, size, QImage::Format_ARGB32_Premultiplied);
            square.fill(Qt::transparent);
            QPainter painter(&square);
            const QImage picture =
                pixmap.toImage().scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            painter.drawImage((size - picture.width()) / 2, (size - picture.height()) / 2, picture);
            return square;
        }
    }
    return drawnIcon(path, size, folder);
}

QImage ContentThumbnailGenerator::fileIcon(const QString& path, int pixelSize) {
    return themeIcon(path, pixelSize);
}

QFuture<std::optional<ThumbnailRepresentation>>
ContentThumbnailGenerator::generateBestRepresentation(const QUrl& fileURL, double size, double scale) {
    const QString path = fileURL.toLocalFile();
    const int box = std::max(1, static_cast<int>(std::lround(size * std::max(scale, 1.0))));
    return QtConcurrent::run([path, box, decodeImage = decodeImage_] {
               Content content;
               const QFileInfo info(path);
               if (path.isEmpty() || !info.exists())
                   return content;
               if (!info.isDir()) {
                   QFile file(path);
                   if (!file.open(QIODevice::ReadOnly))
                       return content;
               }
               content.readable = true;
               if (!info.isDir())
                   content.picture = contentPicture(path, box, decodeImage);
               return content;
           })
        // Icons come from the theme, which only the main thread may draw.
        .then(QCoreApplication::instance(), [path, box](const Content& content) {
            std::optional<ThumbnailRepresentation> representation;
            if (!content.readable)
                return representation;
            if (!content.picture.isNull())
                representation =
                    ThumbnailRepresentation{content.picture, ThumbnailRepresentationType::thumbnail};
            else
                representation =
                    ThumbnailRepresentation{themeIcon(path, box), ThumbnailRepresentationType::icon};
            return representation;
        });
}
