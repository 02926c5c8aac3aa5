#include "capture/stickers/content/PinnedImageInteractiveHostView.h"

#include "capture/stickers/PinnedImageSessionController.h"
#include "capture/stickers/PinnedStickerRanges.h"
#include "capture/stickers/PinnedStickerWindowFrame.h"
#include "capture/stickers/content/PinnedImageConversion.h"
#include "platform/PreviewPlayer.h"
#include "preview/MediaPlayback.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QVideoFrame>
#include <QVideoSink>
#include <cmath>

PinnedImageInteractiveHostView::PinnedImageInteractiveHostView(const QImage& image,
                                                               MediaPlayback* videoPlayback, bool showsShadow,
                                                               PinnedImageSessionController& session,
                                                               QWidget* parent)
    : QWidget(parent), session_(session), image_(image), videoPlayback_(videoPlayback),
      showsShadow_(showsShadow), turns_(session.rotationQuarterTurns()),
      flipHorizontal_(session.flipHorizontal()), flipVertical_(session.flipVertical()),
      viewportUnitRect_(session.viewportUnitRect()) {
    setObjectName(QStringLiteral("pinnedImageHost"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (videoPlayback_) {
        auto* sink = new QVideoSink(this);
        videoSink_ = sink;
        connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            QImage picture = frame.toImage();
            if (picture.isNull())
                return;
            videoFrame_ = std::move(picture);
            refreshDisplayedImage();
        });
        videoPlayback_->player().setVideoOutput(sink);
    }
    refreshDisplayedImage();
}

PinnedImageInteractiveHostView::~PinnedImageInteractiveHostView() {
    if (videoPlayback_)
        videoPlayback_->player().setVideoOutput(nullptr);
}

void PinnedImageInteractiveHostView::setShowsShadow(bool shows) {
    if (showsShadow_ == shows)
        return;
    showsShadow_ = shows;
    update();
}

float PinnedImageInteractiveHostView::shadowOpacity() const {
    return PinnedImageAppearance::shadowOpacity(showsShadow_);
}

QImage PinnedImageInteractiveHostView::sourceImage() const {
    return videoFrame_.isNull() ? image_ : videoFrame_;
}

void PinnedImageInteractiveHostView::refreshDisplayedImage() {
    displayed_ = PinnedImageConversion::transformed(sourceImage(), turns_, flipHorizontal_, flipVertical_);
    update();
}

void PinnedImageInteractiveHostView::applyViewportUnitRect(const std::optional<QRectF>& unitRect) {
    if (viewportUnitRect_ == unitRect)
        return;
    viewportUnitRect_ = unitRect;
    update();
}

void PinnedImageInteractiveHostView::startAnimation(double seconds, std::function<void(double)> progress,
                                                    std::function<void()> done) {
    delete animation_;
    // A child: when the view goes, the animation goes with it and calls nobody.
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(int(std::lround(seconds * 1000)));
    animation_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [progress = std::move(progress)](const QVariant& value) { progress(value.toDouble()); });
    QVariantAnimation* started = animation_;
    connect(animation_, &QVariantAnimation::finished, this, [this, started, done = std::move(done)] {
        if (animation_ == started)
            animation_ = nullptr;
        started->deleteLater();
        done();
    });
    animation_->start();
}

void PinnedImageInteractiveHostView::resetAnimatedLook() {
    spinDegrees_ = 0;
    spinScale_ = 1;
    mirrorScale_ = QPointF(1, 1);
    update();
}

void PinnedImageInteractiveHostView::animateRotation90Clockwise(const QRectF& targetWindowFrame,
                                                                std::function<void()> onSpinFinished,
                                                                std::function<void()> completion) {
    if (!session_.window() || displayed_.isNull() || width() <= 0 || height() <= 0) {
        onSpinFinished();
        completion();
        return;
    }
    // The turned picture shrinks to fit the unchanged view; the window takes the turned
    // shape when the spin ends.
    const double fit = std::min(double(width()) / height(), double(height()) / width());
    startAnimation(
        spinSeconds,
        [this, fit](double t) {
            spinDegrees_ = 90 * t;
            spinScale_ = 1 + (fit - 1) * t;
            update();
        },
        [this, targetWindowFrame, onSpinFinished = std::move(onSpinFinished),
         completion = std::move(completion)] {
            resetAnimatedLook();
            onSpinFinished();
            if (PinnedStickerWindowFrame* window = session_.window())
                window->setFrame(targetWindowFrame);
            completion();
        });
}

void PinnedImageInteractiveHostView::animateFlipHorizontal(std::function<void()> completion) {
    animateFlip(true, std::move(completion));
}

void PinnedImageInteractiveHostView::animateFlipVertical(std::function<void()> completion) {
    animateFlip(false, std::move(completion));
}

void PinnedImageInteractiveHostView::animateFlip(bool horizontal, std::function<void()> completion) {
    if (displayed_.isNull()) {
        completion();
        return;
    }
    startAnimation(
        flipSeconds,
        [this, horizontal](double t) {
            const double scale = 1 - 2 * t;
            mirrorScale_ = horizontal ? QPointF(scale, 1) : QPointF(1, scale);
            update();
        },
        [this, completion = std::move(completion)] {
            resetAnimatedLook();
            completion();
        });
}

void PinnedImageInteractiveHostView::commitDisplayedTransform(int rotationQuarterTurns, bool flipHorizontal,
                                                              bool flipVertical) {
    resetAnimatedLook();
    turns_ = rotationQuarterTurns & 3;
    flipHorizontal_ = flipHorizontal;
    flipVertical_ = flipVertical;
    refreshDisplayedImage();
}

void PinnedImageInteractiveHostView::paintEvent(QPaintEvent*) {
    if (displayed_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds(rect());
    const double radius = PinnedImageAppearance::cornerRadius;
    const QRectF source = PinnedImageConversion::sourceRect(QSizeF(displayed_.size()), viewportUnitRect_);
    if (source.width() <= 0 || source.height() <= 0)
        return;
    // The animated look turns and mirrors the whole rounded picture about its centre.
    painter.translate(bounds.center());
    painter.rotate(spinDegrees_);
    painter.scale(spinScale_ * mirrorScale_.x(), spinScale_ * mirrorScale_.y());
    const QRectF target(-bounds.width() / 2, -bounds.height() / 2, bounds.width(), bounds.height());
    QPainterPath clip;
    clip.addRoundedRect(target, radius, radius);
    painter.setClipPath(clip);
    painter.drawImage(target, displayed_, source);
}

void PinnedImageInteractiveHostView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (videoPlayback_)
        videoPlayback_->setContentVisible(true);
}

void PinnedImageInteractiveHostView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (videoPlayback_)
        videoPlayback_->setContentVisible(false);
}

PinnedImageInteractiveHostView* firstPinnedImageHostView(QWidget* root) {
    if (!root)
        return nullptr;
    if (auto* host = qobject_cast<PinnedImageInteractiveHostView*>(root))
        return host;
    for (QObject* child : root->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            if (PinnedImageInteractiveHostView* host = firstPinnedImageHostView(widget))
                return host;
        }
    }
    return nullptr;
}
