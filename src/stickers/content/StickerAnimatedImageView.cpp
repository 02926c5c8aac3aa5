#include "stickers/content/StickerAnimatedImageView.h"

#include "stickers/model/StickerRanges.h"

#include <QBuffer>
#include <QMovie>
#include <QPainter>

StickerAnimatedImageView::StickerAnimatedImageView(const QByteArray& encodedImage, QWidget* parent)
    : QWidget(parent), bytes_(encodedImage) {
    setObjectName(QStringLiteral("pinnedAnimatedImage"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    buffer_ = new QBuffer(&bytes_, this);
    buffer_->open(QIODevice::ReadOnly);
    movie_ = new QMovie(buffer_, QByteArray(), this);
    movie_->setCacheMode(QMovie::CacheAll);
    connect(movie_, &QMovie::frameChanged, this, [this] { update(); });
    hide();
}

StickerAnimatedImageView::~StickerAnimatedImageView() {
    // The movie reads from the buffer: it stops before the buffer goes.
    movie_->stop();
}

void StickerAnimatedImageView::setAnimating(bool animating) {
    if (animating_ == animating)
        return;
    animating_ = animating;
    if (animating) {
        if (movie_->state() == QMovie::NotRunning)
            movie_->start();
        else
            movie_->setPaused(false);
        show();
    } else {
        if (movie_->state() == QMovie::Running)
            movie_->setPaused(true);
        hide();
    }
}

QImage StickerAnimatedImageView::currentFrame() const {
    return movie_->currentImage();
}

int StickerAnimatedImageView::currentFrameNumber() const {
    return movie_->currentFrameNumber();
}

void StickerAnimatedImageView::paintEvent(QPaintEvent*) {
    const QImage frame = movie_->currentImage();
    if (frame.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    StickerAppearance::clipToRoundedPicture(painter, QRectF(rect()));
    painter.drawImage(QRectF(rect()), frame);
}
