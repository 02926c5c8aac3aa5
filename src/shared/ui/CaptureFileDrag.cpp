#include "shared/ui/CaptureFileDrag.h"

#include <QCoreApplication>
#include <QDrag>
#include <QIcon>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <algorithm>
#include <cmath>

QImage CaptureDragSupport::cardDragImage(const QImage& thumbnail, const QSizeF& size, double cornerRadius,
                                         double devicePixelRatio) {
    const QSize pixels(static_cast<int>(std::ceil(size.width() * devicePixelRatio)),
                       static_cast<int>(std::ceil(size.height() * devicePixelRatio)));
    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(devicePixelRatio);
    result.fill(Qt::transparent);
    if (thumbnail.isNull() || thumbnail.width() <= 0 || thumbnail.height() <= 0)
        return result;
    QPainter painter(&result);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), size), cornerRadius, cornerRadius);
    painter.setClipPath(clip);
    const QSizeF source = thumbnail.deviceIndependentSize();
    const double scale = std::max(size.width() / source.width(), size.height() / source.height());
    const QSizeF drawn = source * scale;
    painter.drawImage(
        QRectF(QPointF((size.width() - drawn.width()) * 0.5, (size.height() - drawn.height()) * 0.5), drawn),
        thumbnail);
    return result;
}

QList<QRectF> CaptureDragSupport::draggingFrames(int count, const QRectF& frame) {
    QList<QRectF> frames;
    for (int i = 0; i < count; ++i)
        frames.append(frame.translated(6.0 * i, 6.0 * i));
    return frames;
}

QPixmap CaptureDragSupport::fanPixmap(const QImage& image, int count, const QSizeF& frameSize) {
    count = std::max(count, 1);
    const double spread = 6.0 * (count - 1);
    const double ratio = image.isNull() ? 1.0 : image.devicePixelRatio();
    QPixmap pixmap(QSize(static_cast<int>(std::ceil((frameSize.width() + spread) * ratio)),
                         static_cast<int>(std::ceil((frameSize.height() + spread) * ratio))));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QList<QRectF> frames = draggingFrames(count, QRectF(QPointF(0, 0), frameSize));
    // The furthest file first, so the first one ends on top.
    for (qsizetype i = frames.size() - 1; i >= 0; --i)
        painter.drawImage(frames[i], image);
    return pixmap;
}

QMimeData* CaptureDragSupport::mimeData(const QList<QUrl>& urls, const std::optional<QImage>& image) {
    auto* data = new QMimeData;
    if (!urls.isEmpty())
        data->setUrls(urls);
    else if (image)
        data->setImageData(*image);
    return data;
}

CaptureFileDragCoordinator::CaptureFileDragCoordinator(QObject* parent) : QObject(parent) {
    runSession = [](QDrag& drag) { return drag.exec(Qt::CopyAction, Qt::CopyAction); };
}

bool CaptureFileDragCoordinator::begin(const QList<QUrl>& urls, const std::optional<QImage>& image,
                                       bool carryWholeView, const QMouseEvent* current) {
    if (isDragging_)
        return false;
    QWidget* view = view_.data();
    if (!view || !view->isVisible() || !current)
        return false;
    // A session starts only from the move the user is making with the left button.
    if (current->type() != QEvent::MouseMove || !(current->buttons() & Qt::LeftButton))
        return false;
    const QPointF location = current->position();
    QRectF frame(view->rect());
    if (!carryWholeView || frame.isEmpty())
        frame = QRectF(location.x() - squareSide / 2, location.y() - squareSide / 2, squareSide, squareSide);

    QImage picture;
    if (!urls.isEmpty()) {
        picture =
            image
                ? *image
                : QIcon::fromTheme(QStringLiteral("text-x-generic")).pixmap(frame.size().toSize()).toImage();
    } else if (image) {
        picture = *image;
    } else {
        return false;
    }
    const int count = urls.isEmpty() ? 1 : static_cast<int>(urls.size());
    lastFrames_ = CaptureDragSupport::draggingFrames(count, frame);

    isDragging_ = true;
    if (onSessionBegan)
        onSessionBegan();
    QPointer<CaptureFileDragCoordinator> self(this);
    // Qt deletes the drag once the desktop is done with it, which on X11 is after the
    // target has fetched the data, so after this returns and possibly after the card
    // has gone: the drag belongs to the application, not to the card.
    auto* drag = new QDrag(QCoreApplication::instance());
    drag->setMimeData(CaptureDragSupport::mimeData(urls, image));
    if (!picture.isNull())
        drag->setPixmap(CaptureDragSupport::fanPixmap(picture, count, frame.size()));
    drag->setHotSpot((location - frame.topLeft()).toPoint());
    const Qt::DropAction action = runSession(*drag);
    if (!self)
        return true;
    isDragging_ = false;
    if (onSessionEnded)
        onSessionEnded(action != Qt::IgnoreAction);
    return true;
}
