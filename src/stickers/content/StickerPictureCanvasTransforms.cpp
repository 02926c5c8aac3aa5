// The picture host's transform animations: a quarter turn spins a snapshot in a window
// grown to hold it at every angle, then the window takes its target frame; a mirror flips
// the shown picture in place; each ends by committing the session's state.
#include "platform/ParallelRanges.h"
#include "shared/ui/FloatingPanel.h"
#include "stickers/content/StickerImageCropView.h"
#include "stickers/content/StickerPictureCanvas.h"
#include "stickers/model/StickerRanges.h"
#include "stickers/panel/StickerContentHost.h"
#include "stickers/panel/StickerPanel.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerWindowFrame.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>

namespace {

// The snapshot's shadow while it spins: as the picture casts it, black at 0.22, blur 10,
// 4 points down.
constexpr double spinShadowBlur = 10;
constexpr double spinShadowDrop = 4;

// The ease-in-ease-out curve of the window system's animations.
QEasingCurve easeInEaseOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

} // namespace

void StickerPictureCanvas::startAnimation(double seconds, std::function<void(double)> progress,
                                          std::function<void()> done) {
    delete animation_;
    // A child: when the view goes, the animation goes with it and calls nobody.
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(int(std::lround(seconds * 1000)));
    animation_->setEasingCurve(easeInEaseOut());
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

void StickerPictureCanvas::animateRotation90Clockwise(const QRectF& targetWindowFrame,
                                                      std::function<void()> onSpinFinished,
                                                      std::function<void()> completion) {
    StickerWindowFrame* frame = session_.window();
    if (!frame || sourceImage().isNull() || width() <= 0 || height() <= 0) {
        onSpinFinished();
        completion();
        return;
    }
    // The snapshot of what shows now, with the shadow it casts drawn in around it. Only the
    // picture: the rounded corners stay clear.
    const double dpr = devicePixelRatioF();
    QImage shot((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    shot.setDevicePixelRatio(dpr);
    shot.fill(Qt::transparent);
    render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    spinMargin_ = spinShadowBlur + spinShadowDrop;
    const QSizeF logical = QSizeF(size());
    QImage snapshot(
        (QSizeF(logical.width() + 2 * spinMargin_, logical.height() + 2 * spinMargin_) * dpr).toSize(),
        QImage::Format_ARGB32_Premultiplied);
    snapshot.setDevicePixelRatio(dpr);
    snapshot.fill(Qt::transparent);
    {
        QPainter painter(&snapshot);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF picture(QPointF(spinMargin_, spinMargin_), logical);
        if (showsShadow_) {
            QPainterPath outside;
            outside.addRect(QRectF(QPointF(0, 0), QSizeF(snapshot.size()) / dpr));
            QPainterPath inside;
            inside.addRoundedRect(picture, StickerAppearance::cornerRadius, StickerAppearance::cornerRadius);
            painter.save();
            painter.setClipPath(outside.subtracted(inside));
            FloatingPanel::paintShadow(painter, picture, StickerAppearance::cornerRadius, spinShadowBlur,
                                       QPointF(0, spinShadowDrop), StickerAppearance::baseShadowOpacity);
            painter.restore();
        }
        painter.drawImage(picture.topLeft(), shot);
    }
    spinSnapshot_ = std::move(snapshot);

    animatingLayerTransform_ = true;
    animatingRotation_ = true;
    rotationAnimationContentSize_ = frame->frame().size();
    imageHidden_ = true;
    cropHiddenForSpin_ = true;
    spinDegrees_ = 0;
    updateContentVisibility();
    // The window's own shadow would outline the grown window; the snapshot casts its own.
    if (auto* panel = qobject_cast<StickerPanel*>(window())) {
        panelHadShadow_ = panel->hasShadow();
        panel->setHasShadow(false);
    }
    // The window grows so that the picture never reaches its edge at any angle.
    const QRectF current = frame->frame();
    const QSizeF spin = spinWindowSize(current.size());
    const QPointF c = current.center();
    frame->setFrame(QRectF(std::round(c.x() - spin.width() / 2), std::round(c.y() - spin.height() / 2),
                           std::round(spin.width()), std::round(spin.height())));
    updateSpinOutline();

    startAnimation(
        spinSeconds,
        [this](double t) {
            spinDegrees_ = 90 * t;
            updateSpinOutline();
            update();
        },
        [this, targetWindowFrame, onSpinFinished = std::move(onSpinFinished),
         completion = std::move(completion)] {
            onSpinFinished();
            finishRotationAnimation(targetWindowFrame);
            completion();
        });
}

void StickerPictureCanvas::finishRotationAnimation(const QRectF& targetWindowFrame) {
    if (StickerWindowFrame* frame = session_.window())
        frame->setFrame(targetWindowFrame);
    spinSnapshot_ = QImage();
    spinFrame_ = QImage();
    spinDegrees_ = 0;
    if (auto* panel = qobject_cast<StickerPanel*>(window())) {
        panel->setHasShadow(panelHadShadow_);
        panel->setContentOutline(std::nullopt);
    }
    animatingRotation_ = false;
    animatingLayerTransform_ = false;
    rotationAnimationContentSize_ = QSizeF();
    imageHidden_ = false;
    cropHiddenForSpin_ = false;
    resetImageLayerTransform();
    refreshDisplayedImage();
}

void StickerPictureCanvas::updateSpinOutline() {
    auto* panel = qobject_cast<StickerPanel*>(window());
    if (!panel || spinSnapshot_.isNull())
        return;
    // The turned picture's rectangle, in the panel's content.
    QTransform turn;
    turn.translate(QRectF(rect()).center().x(), QRectF(rect()).center().y());
    turn.rotate(spinDegrees_);
    const QSizeF size = rotationAnimationContentSize_;
    const QPolygonF outline =
        turn.map(QPolygonF(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height())));
    panel->setContentOutline(outline.translated(QPointF(mapTo(&panel->hostWidget(), QPoint(0, 0)))));
}

void StickerPictureCanvas::paintSpinFrame(QPainter& painter, const QRectF& bounds, double degrees) {
    if (spinSnapshot_.isNull() || bounds.isEmpty())
        return;
    // Smoothly turning a screen-sized snapshot is most of a spin frame's cost: it is turned in
    // bands of rows across the pool into a frame of our own, which is then put in place.
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (bounds.size() * dpr).toSize();
    if (pixels.isEmpty())
        return;
    if (spinFrame_.size() != pixels)
        spinFrame_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    spinFrame_.setDevicePixelRatio(dpr);
    const QSizeF size = QSizeF(spinSnapshot_.size()) / spinSnapshot_.devicePixelRatio();
    const QPointF centre(bounds.width() / 2, bounds.height() / 2);
    uchar* const bits = spinFrame_.bits();
    const qsizetype rowBytes = spinFrame_.bytesPerLine();
    const QImage& snapshot = spinSnapshot_;
    parallelRanges(pixels.height(), 128, [&](int begin, int end) {
        QImage band(bits + begin * rowBytes, pixels.width(), end - begin, rowBytes,
                    QImage::Format_ARGB32_Premultiplied);
        band.setDevicePixelRatio(dpr);
        band.fill(Qt::transparent);
        QPainter turned(&band);
        // Smooth sampling alone: the snapshot's outer rows are clear (its shadow margin), so
        // the turned picture's edges come out soft without the much slower antialiased path.
        turned.setRenderHint(QPainter::SmoothPixmapTransform);
        turned.translate(0, -begin / dpr);
        turned.translate(centre);
        turned.rotate(degrees);
        turned.drawImage(QPointF(-size.width() / 2, -size.height() / 2), snapshot);
    });
    painter.drawImage(bounds.topLeft(), spinFrame_);
}

void StickerPictureCanvas::animateFlipHorizontal(std::function<void()> completion) {
    animateFlip(true, std::move(completion));
}

void StickerPictureCanvas::animateFlipVertical(std::function<void()> completion) {
    animateFlip(false, std::move(completion));
}

void StickerPictureCanvas::setMirrorLook(const QPointF& scale) {
    // The crop view draws while the picture is turned, mirrored or zoomed; else this view.
    if (imageHidden_)
        cropView_->setLayerTransform(QTransform::fromScale(scale.x(), scale.y()));
    else
        mirrorScale_ = scale;
    update();
}

void StickerPictureCanvas::animateFlip(bool horizontal, std::function<void()> completion) {
    if (sourceImage().isNull()) {
        completion();
        return;
    }
    animatingLayerTransform_ = true;
    startAnimation(
        flipSeconds,
        [this, horizontal](double t) {
            const double scale = 1 - 2 * t;
            setMirrorLook(horizontal ? QPointF(scale, 1) : QPointF(1, scale));
        },
        [this, completion = std::move(completion)] {
            animatingLayerTransform_ = false;
            resetImageLayerTransform();
            completion();
        });
}

void StickerPictureCanvas::commitDisplayedTransform(int rotationQuarterTurns, bool flipHorizontal,
                                                    bool flipVertical) {
    animatingLayerTransform_ = false;
    resetImageLayerTransform();
    suppressTransformPropertyRefresh_ = true;
    setRotationQuarterTurns(rotationQuarterTurns);
    setFlipHorizontal(flipHorizontal);
    setFlipVertical(flipVertical);
    suppressTransformPropertyRefresh_ = false;
    refreshDisplayedImage();
}
