#include "stickers/content/StickerVideoLayerView.h"

#include "platform/PreviewPlayer.h"
#include "preview/MediaPlayback.h"
#include "stickers/model/StickerRanges.h"

#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>
#include <algorithm>

StickerVideoLayerView::StickerVideoLayerView(MediaPlayback& playback, QWidget* parent)
    : QWidget(parent), playback_(&playback) {
    setObjectName(QStringLiteral("pinnedVideoLayer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* sink = new QVideoSink(this);
    sink_ = sink;
    connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        QImage picture = frame.toImage();
        if (picture.isNull())
            return;
        frame_ = std::move(picture);
        update();
    });
    playback.player().setVideoOutput(sink);
}

StickerVideoLayerView::~StickerVideoLayerView() {
    if (playback_)
        playback_->player().setVideoOutput(nullptr);
}

QRectF StickerVideoLayerView::aspectFitRect(const QSizeF& content, const QRectF& bounds) {
    if (content.width() <= 0 || content.height() <= 0 || bounds.width() <= 0 || bounds.height() <= 0)
        return {};
    const double scale = std::min(bounds.width() / content.width(), bounds.height() / content.height());
    const QSizeF size = content * scale;
    return QRectF(bounds.center().x() - size.width() / 2, bounds.center().y() - size.height() / 2,
                  size.width(), size.height());
}

void StickerVideoLayerView::paintEvent(QPaintEvent*) {
    if (frame_.isNull())
        return;
    const QRectF target = aspectFitRect(QSizeF(frame_.size()), QRectF(rect()));
    if (target.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The mask is the view's rounded bounds, as the picture's: a letterboxed frame keeps
    // square inner edges and rounded outer ones.
    StickerAppearance::clipToRoundedPicture(painter, QRectF(rect()));
    painter.drawImage(target, frame_);
}
