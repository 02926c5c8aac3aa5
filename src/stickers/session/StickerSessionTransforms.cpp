// The session's geometry beyond plain zooming: quarter turns and mirrors, the zoomed-in
// viewport, edge resizing, a new base picture, and capturing and restoring the transform.
#include "platform/Screens.h"
#include "stickers/session/StickerGeometry.h"
#include "stickers/session/StickerImageTransformAnimating.h"
#include "stickers/session/StickerResizeGeometry.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerWindowFrame.h"

#include <cmath>

namespace {

bool containsClosed(const QRectF& rect, const QPointF& point) {
    return point.x() >= rect.left() && point.x() <= rect.right() && point.y() >= rect.top() &&
           point.y() <= rect.bottom();
}

} // namespace

QSizeF StickerSessionController::viewportWindowSize(int quarterTurns) const {
    QSizeF size = windowSize(scale_, quarterTurns);
    if (supportsViewportZoom) {
        const double limit = window_ ? maxLength() : maximumPixelLength / 2;
        size = QSizeF(std::min(size.width(), limit), std::min(size.height(), limit));
    }
    return size;
}

void StickerSessionController::applyRotatedViewport(int quarterTurns, const QSizeF& windowSize) {
    if (!supportsViewportZoom) {
        contentOrigin_ = QPointF();
        setViewportUnitRect(std::nullopt);
        return;
    }
    const QSizeF virtualSize = this->windowSize(scale_, quarterTurns);
    // The window shows the centre of the content.
    contentOrigin_ = QPointF(std::max((virtualSize.width() - windowSize.width()) / 2, 0.0),
                             std::max((virtualSize.height() - windowSize.height()) / 2, 0.0));
    if (StickerViewportGeometry::isCropped(virtualSize, windowSize)) {
        setViewportUnitRect(
            QRectF(contentOrigin_.x() / virtualSize.width(), contentOrigin_.y() / virtualSize.height(),
                   windowSize.width() / virtualSize.width(), windowSize.height() / virtualSize.height()));
    } else {
        contentOrigin_ = QPointF();
        setViewportUnitRect(std::nullopt);
    }
}

void StickerSessionController::rotate90DegreesClockwise() {
    if (!window_ || isAnimatingTransform_)
        return;
    exitTransientInteractionModes();
    StickerImageTransformAnimating* host = animationHost();
    const int turns = (rotationQuarterTurns_ + 1) % 4;
    const QSizeF size = viewportWindowSize(turns);
    const QPointF centre = currentFrame().center();
    const QRectF target(std::round(centre.x() - size.width() / 2), std::round(centre.y() - size.height() / 2),
                        size.width(), size.height());
    if (!host) {
        if (rotationQuarterTurns_ != turns) {
            rotationQuarterTurns_ = turns;
            emit rotationQuarterTurnsChanged(turns);
        }
        applyRotatedViewport(turns, size);
        setFrameNow(target);
        if (onFrameDidChange)
            onFrameDidChange();
        return;
    }
    // The picture view sets the window to the target when its turn is done.
    stopFrameAnimation();
    isAnimatingTransform_ = true;
    if (onTransformAnimationWillStart)
        onTransformAnimationWillStart();
    const QPointer<StickerSessionController> self(this);
    host->animateRotation90Clockwise(
        target,
        [self, turns, size] {
            if (!self)
                return;
            if (self->rotationQuarterTurns_ != turns) {
                self->rotationQuarterTurns_ = turns;
                emit self->rotationQuarterTurnsChanged(turns);
            }
            self->applyRotatedViewport(turns, size);
            if (StickerImageTransformAnimating* current = self->animationHost())
                current->commitDisplayedTransform(self->rotationQuarterTurns_, self->flipHorizontal_,
                                                  self->flipVertical_);
        },
        [self] {
            if (!self)
                return;
            self->isAnimatingTransform_ = false;
            if (self->onTransformAnimationDidFinish)
                self->onTransformAnimationDidFinish();
            if (self->onFrameDidChange)
                self->onFrameDidChange();
        });
}

void StickerSessionController::performFlip(bool horizontal) {
    if (isAnimatingTransform_)
        return;
    exitTransientInteractionModes();
    StickerImageTransformAnimating* host = animationHost();
    const auto invert = [horizontal](StickerSessionController* session) {
        if (horizontal) {
            session->flipHorizontal_ = !session->flipHorizontal_;
            emit session->flipHorizontalChanged(session->flipHorizontal_);
        } else {
            session->flipVertical_ = !session->flipVertical_;
            emit session->flipVerticalChanged(session->flipVertical_);
        }
    };
    if (!host) {
        invert(this);
        return;
    }
    isAnimatingTransform_ = true;
    if (onTransformAnimationWillStart)
        onTransformAnimationWillStart();
    const QPointer<StickerSessionController> self(this);
    auto completion = [self, invert] {
        if (!self)
            return;
        invert(self.data());
        if (StickerImageTransformAnimating* current = self->animationHost())
            current->commitDisplayedTransform(self->rotationQuarterTurns_, self->flipHorizontal_,
                                              self->flipVertical_);
        self->isAnimatingTransform_ = false;
        if (self->onTransformAnimationDidFinish)
            self->onTransformAnimationDidFinish();
    };
    if (horizontal)
        host->animateFlipHorizontal(std::move(completion));
    else
        host->animateFlipVertical(std::move(completion));
}

void StickerSessionController::dragViewport(const QPointF& screenDelta) {
    if (!viewportUnitRect_ || !window_)
        return;
    const QRectF frame = currentFrame();
    const QRectF virtualFrame(frame.topLeft() - contentOrigin_ + screenDelta, windowSize(scale_));
    const std::optional<QRectF> screen = screenFrame(screens_.pointerLocation());
    const QRectF target = StickerViewportGeometry::windowFrame(virtualFrame, screen, maxLength());
    applyViewport(target, virtualFrame);
    if (target == frame)
        return;
    setFrameNow(target);
    if (onFrameDidChange)
        onFrameDidChange();
}

void StickerSessionController::exitViewportZoomIfNeeded() {
    if (!viewportUnitRect_)
        return;
    QPointF anchor = screens_.pointerLocation();
    if (window_ && !containsClosed(currentFrame(), anchor))
        anchor = currentFrame().center();
    setScale(std::min(scale_, textureSafeMaxScale()), anchor, StickerScaleAnimation::discrete);
}

void StickerSessionController::resizeFromEdge(const QRectF& startFrame, StickerResizeEdge edge,
                                              const QPointF& startScreenLocation,
                                              const QPointF& currentScreenLocation) {
    if (viewportUnitRect_ || !window_)
        return;
    const QSizeF base = rotationQuarterTurns_ % 2 ? initialSize_.transposed() : initialSize_;
    const QPointF delta = currentScreenLocation - startScreenLocation;
    const double scale =
        StickerEdgeResizeGeometry::scale(startFrame, edge, base, delta, minimumScale, maximumScale);
    const QRectF frame =
        StickerEdgeResizeGeometry::frame(startFrame, edge, base, delta, minimumScale, maximumScale);
    if (frame == currentFrame() && std::abs(scale - scale_) <= 0.0001)
        return;
    writeScale(scale);
    setFrameNow(frame);
    if (onFrameDidChange)
        onFrameDidChange();
    showZoomReadout(frame.center());
}

void StickerSessionController::resizeFrameFromEdge(const QRectF& startFrame, StickerResizeEdge edge,
                                                   const QPointF& startScreenLocation,
                                                   const QPointF& currentScreenLocation) {
    if (!window_)
        return;
    const QRectF frame = StickerFreeResizeGeometry::frame(
        startFrame, edge, currentScreenLocation - startScreenLocation, minimumResizeSize);
    if (frame == currentFrame())
        return;
    setFrameNow(frame);
    // The scale goes into the font, so the text keeps its look at the new base size.
    if (isTextSticker_ && std::abs(scale_ - 1) > 0.0001)
        setTextFontSize(textFontSize_ * scale_);
    initialSize_ = frame.size();
    writeScale(1);
    if (onFrameDidChange)
        onFrameDidChange();
}

void StickerSessionController::adoptBaseSize(const QSizeF& size) {
    initialSize_ = size;
    if (rotationQuarterTurns_ != 0) {
        rotationQuarterTurns_ = 0;
        emit rotationQuarterTurnsChanged(0);
    }
    if (flipHorizontal_) {
        flipHorizontal_ = false;
        emit flipHorizontalChanged(false);
    }
    if (flipVertical_) {
        flipVertical_ = false;
        emit flipVerticalChanged(false);
    }
    contentOrigin_ = QPointF();
    setViewportUnitRect(std::nullopt);
}

StickerRestoreState StickerSessionController::restoreState() const {
    StickerRestoreState state;
    state.baseSize = initialSize_;
    state.scale = scale_;
    state.rotationQuarterTurns = rotationQuarterTurns_;
    state.flipHorizontal = flipHorizontal_;
    state.flipVertical = flipVertical_;
    if (isTextSticker_) {
        state.textFontSize = textFontSize_;
        state.textIsCode = isCodeText_;
    }
    if (window_)
        state.frameSize = currentFrame().size();
    return state;
}

void StickerSessionController::restore(const StickerRestoreState& state) {
    if (!window_)
        return;
    if (state.baseSize && state.baseSize->width() >= 1 && state.baseSize->height() >= 1)
        initialSize_ = *state.baseSize;
    const int turns = ((state.rotationQuarterTurns % 4) + 4) % 4;
    if (rotationQuarterTurns_ != turns) {
        rotationQuarterTurns_ = turns;
        emit rotationQuarterTurnsChanged(turns);
    }
    if (flipHorizontal_ != state.flipHorizontal) {
        flipHorizontal_ = state.flipHorizontal;
        emit flipHorizontalChanged(flipHorizontal_);
    }
    if (flipVertical_ != state.flipVertical) {
        flipVertical_ = state.flipVertical;
        emit flipVerticalChanged(flipVertical_);
    }
    if (isTextSticker_) {
        if (state.textFontSize)
            setTextFontSize(*state.textFontSize);
        if (state.textIsCode && *state.textIsCode != isCodeText_) {
            isCodeText_ = *state.textIsCode;
            emit isCodeTextChanged(isCodeText_);
        }
    }
    const double bound =
        supportsViewportZoom
            ? maxLength() / std::max(std::max(initialSize_.width(), initialSize_.height()), 1.0)
            : textureSafeMaxScale();
    const double scale = std::isnan(state.scale)
                             ? scale_
                             : std::min(std::max(state.scale, minimumScale), std::min(bound, maximumScale));
    writeScale(scale);
    contentOrigin_ = QPointF();
    setViewportUnitRect(std::nullopt);
    QSizeF size = windowSize(scale_);
    if (state.frameSize && state.frameSize->width() >= 1 && state.frameSize->height() >= 1 &&
        !supportsViewportZoom && !isImageGeometry)
        size = *state.frameSize;
    // The top-left corner stays: y grows upwards, so the top edge is the frame's largest y.
    const QRectF frame = currentFrame();
    setFrameNow(QRectF(frame.left(), frame.bottom() - size.height(), size.width(), size.height()));
    if (onFrameDidChange)
        onFrameDidChange();
}
