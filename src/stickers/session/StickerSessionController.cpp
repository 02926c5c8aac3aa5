#include "stickers/session/StickerSessionController.h"

#include "platform/Screens.h"
#include "stickers/session/StickerGeometry.h"
#include "stickers/session/StickerImageTransformAnimating.h"
#include "stickers/session/StickerWindowFrame.h"
#include "stickers/session/StickerZoomReadout.h"

#include <cmath>

namespace {

// Writes the value and emits the change only when it differs.
template <typename T, typename Signal>
void assign(StickerSessionController* session, T& field, const T& value, Signal signal) {
    if (field == value)
        return;
    field = value;
    emit(session->*signal)(value);
}

int percentOf(double scale) {
    return int(std::lround(scale * 100));
}

bool movedMoreThanEpsilon(double a, double b) {
    return std::abs(a - b) > 0.0001;
}

// Edges count as inside.
bool containsClosed(const QRectF& rect, const QPointF& point) {
    return point.x() >= rect.left() && point.x() <= rect.right() && point.y() >= rect.top() &&
           point.y() <= rect.bottom();
}

} // namespace

StickerSessionController::StickerSessionController(const QSizeF& initialSize, double initialScale,
                                                   Scheduler& scheduler, const Screens& screens,
                                                   std::unique_ptr<StickerZoomReadout> zoomReadout,
                                                   QObject* parent)
    : QObject(parent), scheduler_(scheduler), screens_(screens), zoomReadout_(std::move(zoomReadout)),
      percent_(percentOf(initialScale)), scale_(initialScale), initialSize_(initialSize) {}

StickerSessionController::~StickerSessionController() {
    stopFrameAnimation();
}

void StickerSessionController::setWindow(StickerWindowFrame* window) {
    if (window_ != window)
        stopFrameAnimation();
    window_ = window;
}

// Opacity and reveal

void StickerSessionController::setOpacity(double opacity) {
    const double value = StickerOpacityRange::clamp(opacity);
    if (!movedMoreThanEpsilon(value, opacity_))
        return;
    opacity_ = value;
    emit opacityChanged(value);
    if (!StickerOpacityRange::isFullyTransparent(value))
        setCommandRevealingTransparentSticker(false);
    if (onOpacityDidChange)
        onOpacityDidChange(value);
}

void StickerSessionController::applyOpacityScroll(double deltaY, bool precise) {
    setOpacity(StickerOpacityScroll::adjustedOpacity(opacity_, deltaY, precise));
}

void StickerSessionController::setCommandRevealingTransparentSticker(bool revealing) {
    assign(this, isCommandRevealingTransparentSticker_, revealing,
           &StickerSessionController::isCommandRevealingTransparentStickerChanged);
}

// Text

void StickerSessionController::setTextFontSize(double size) {
    const double value = StickerTextFontSizeRange::clamp(size);
    if (!movedMoreThanEpsilon(value, textFontSize_))
        return;
    textFontSize_ = value;
    emit textFontSizeChanged(value);
}

void StickerSessionController::applyFontSizeScroll(double deltaY, bool precise) {
    setTextFontSize(StickerTextFontSizeScroll::adjustedFontSize(textFontSize_, deltaY, precise));
}

void StickerSessionController::setInitialText(const QString& text, bool isCode) {
    isTextSticker_ = true;
    if (!textContent_.isEmpty())
        return;
    setTextContent(text);
    if (isCode) {
        assign(this, isCodeText_, true, &StickerSessionController::isCodeTextChanged);
        setTextFontSize(StickerCodeTextMetrics::fontSize);
    }
}

void StickerSessionController::setTextContent(const QString& text) {
    assign(this, textContent_, text, &StickerSessionController::textContentChanged);
}

void StickerSessionController::setCodeText(bool isCode) {
    if (isTextSticker_)
        assign(this, isCodeText_, isCode, &StickerSessionController::isCodeTextChanged);
}

void StickerSessionController::beginTextEditing() {
    assign(this, isEditingText_, true, &StickerSessionController::isEditingTextChanged);
}

void StickerSessionController::finishTextEditing() {
    assign(this, isEditingText_, false, &StickerSessionController::isEditingTextChanged);
}

void StickerSessionController::toggleTextEditing() {
    assign(this, isEditingText_, !isEditingText_, &StickerSessionController::isEditingTextChanged);
}

void StickerSessionController::beginImageTextSelection() {
    if (isSelectingImageText_ || isAnimatingTransform_)
        return;
    exitViewportZoomIfNeeded();
    assign(this, isSelectingImageText_, true, &StickerSessionController::isSelectingImageTextChanged);
}

void StickerSessionController::finishImageTextSelection() {
    assign(this, isSelectingImageText_, false, &StickerSessionController::isSelectingImageTextChanged);
}

void StickerSessionController::toggleImageTextSelection() {
    if (isSelectingImageText_)
        finishImageTextSelection();
    else
        beginImageTextSelection();
}

void StickerSessionController::exitTransientInteractionModes() {
    finishTextEditing();
    finishImageTextSelection();
}

void StickerSessionController::setShowsFontSizeSlider(bool shows) {
    assign(this, showsFontSizeSlider_, shows, &StickerSessionController::showsFontSizeSliderChanged);
}

void StickerSessionController::setBrowsingContent(bool browsing) {
    assign(this, isBrowsingContent_, browsing, &StickerSessionController::isBrowsingContentChanged);
}

// Sizes and screens

QRectF StickerSessionController::currentFrame() const {
    if (frameAnimation_)
        return frameAnimation_->to;
    return window_ ? window_->frame() : QRectF();
}

std::optional<ScreenDescription> StickerSessionController::windowScreen() const {
    if (!window_)
        return std::nullopt;
    const QRectF frame = currentFrame();
    std::optional<ScreenDescription> best;
    double bestArea = 0;
    for (const ScreenDescription& screen : screens_.screens()) {
        const QRectF common = screen.frame.intersected(frame);
        const double area = common.width() * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    return best;
}

std::optional<QRectF> StickerSessionController::windowScreenFrame() const {
    if (const auto screen = windowScreen())
        return screen->frame;
    return std::nullopt;
}

double StickerSessionController::backingScaleFactor() const {
    if (!window_)
        return 2;
    double factor = 0;
    if (const auto screen = windowScreen())
        factor = screen->scale;
    else if (const auto main = screens_.mainScreen())
        factor = main->scale;
    // A screen that reports no scale counts as one pixel a point.
    return factor > 0 ? factor : 1;
}

std::optional<QRectF> StickerSessionController::screenFrame(const QPointF& near) const {
    if (const auto screen = screens_.screenContaining(near))
        return screen->frame;
    return windowScreenFrame();
}

double StickerSessionController::textureSafeMaxScale() const {
    const double pixels = backingScaleFactor() * std::max(initialSize_.width(), initialSize_.height());
    if (!(pixels > 0))
        return maximumScale;
    return std::max(maximumPixelLength / pixels, minimumScale);
}

QSizeF StickerSessionController::windowSize(double scale, std::optional<int> quarterTurns) const {
    const int turns = quarterTurns.value_or(rotationQuarterTurns_);
    const QSizeF base = turns % 2 ? initialSize_.transposed() : initialSize_;
    return {std::max(std::round(base.width() * scale), 1.0),
            std::max(std::round(base.height() * scale), 1.0)};
}

QPointF StickerSessionController::defaultAnchor() const {
    const QPointF pointer = screens_.pointerLocation();
    if (!window_)
        return pointer;
    const QRectF frame = currentFrame();
    return containsClosed(frame, pointer) ? pointer : frame.center();
}

// Zoom

void StickerSessionController::writeScale(double scale) {
    if (scale_ != scale) {
        scale_ = scale;
        emit scaleChanged(scale);
    }
    assign(this, percent_, percentOf(scale), &StickerSessionController::percentChanged);
}

void StickerSessionController::showZoomReadout(const QPointF& anchor) {
    lastZoomReadoutAnchor_ = anchor;
    if (zoomReadout_)
        zoomReadout_->show(percent_, anchor);
}

void StickerSessionController::dismissZoomReadout() {
    if (zoomReadout_)
        zoomReadout_->hide();
}

void StickerSessionController::setScale(double scale, const QPointF& anchorScreen,
                                        StickerScaleAnimation animation) {
    if (std::isnan(scale))
        return;
    const double upper = supportsViewportZoom ? maximumScale : std::min(textureSafeMaxScale(), maximumScale);
    const double value = std::min(std::max(scale, minimumScale), upper);
    if (!movedMoreThanEpsilon(value, scale_))
        return;
    const double old = scale_;
    writeScale(value);
    applyZoomToWindow(anchorScreen, value / old, animation);
    showZoomReadout(anchorScreen);
}

void StickerSessionController::applyViewport(const QRectF& target, const QRectF& virtualFrame) {
    contentOrigin_ = target.topLeft() - virtualFrame.topLeft();
    const double vw = virtualFrame.width(), vh = virtualFrame.height();
    if (vw > 0 && vh > 0 && StickerViewportGeometry::isCropped(virtualFrame.size(), target.size())) {
        setViewportUnitRect(QRectF((target.left() - virtualFrame.left()) / vw,
                                   (target.top() - virtualFrame.top()) / vh, target.width() / vw,
                                   target.height() / vh));
    } else {
        contentOrigin_ = QPointF();
        setViewportUnitRect(std::nullopt);
    }
}

void StickerSessionController::applyZoomToWindow(const QPointF& anchorScreen, double scaleRatio,
                                                 StickerScaleAnimation animation) {
    if (!window_)
        return;
    const QRectF frame = currentFrame();
    if (frame.width() <= 0 || frame.height() <= 0)
        return;
    const QSizeF virtualSize = windowSize(scale_);
    const QPointF oldVirtualOrigin = frame.topLeft() - contentOrigin_;
    const QPointF zoomPoint = containsClosed(frame, anchorScreen) ? anchorScreen : frame.center();
    const QRectF virtualFrame(
        QPointF(std::round(zoomPoint.x() - scaleRatio * (zoomPoint.x() - oldVirtualOrigin.x())),
                std::round(zoomPoint.y() - scaleRatio * (zoomPoint.y() - oldVirtualOrigin.y()))),
        virtualSize);
    std::optional<QRectF> screen;
    if (const auto containing = screens_.screenContaining(anchorScreen))
        screen = containing->frame;
    else
        screen = windowScreenFrame();
    QRectF target;
    if (supportsViewportZoom)
        target = StickerViewportGeometry::windowFrame(virtualFrame, screen, maxLength());
    else
        target = screen ? StickerScaleGeometry::frameShifted(*screen, virtualFrame) : virtualFrame;
    applyViewport(target, virtualFrame);
    if (target == frame)
        return;
    // A cropped window changes at once: the viewport already shows the new part.
    const bool atOnce = animation == StickerScaleAnimation::immediate || viewportUnitRect_.has_value();
    animateFrame(target, atOnce ? 0 : duration(animation));
    if (onFrameDidChange)
        onFrameDidChange();
}

void StickerSessionController::applyScroll(double deltaY, bool precise, const QPointF& anchorScreen) {
    const double factor = std::exp(deltaY * (precise ? 0.01 : 0.1));
    setScale(scale_ * factor, anchorScreen,
             precise ? StickerScaleAnimation::immediate : StickerScaleAnimation::interactive);
}

void StickerSessionController::applyMagnify(double magnification, const QPointF& anchorScreen) {
    if (magnification == 0)
        return;
    const double factor = std::max(1 + 2 * magnification, 0.01);
    setScale(scale_ * factor, anchorScreen, StickerScaleAnimation::immediate);
}

void StickerSessionController::zoomIn(std::optional<QPointF> anchorScreen) {
    setScale(scale_ * 1.1, anchorScreen.value_or(defaultAnchor()), StickerScaleAnimation::discrete);
}

void StickerSessionController::zoomOut(std::optional<QPointF> anchorScreen) {
    setScale(scale_ / 1.1, anchorScreen.value_or(defaultAnchor()), StickerScaleAnimation::discrete);
}

void StickerSessionController::resetZoomTo100(std::optional<QPointF> anchorScreen) {
    setScale(1.0, anchorScreen.value_or(defaultAnchor()), StickerScaleAnimation::discrete);
}

// The window's frame

void StickerSessionController::setFrameNow(const QRectF& frame) {
    stopFrameAnimation();
    if (window_)
        window_->setFrame(frame);
}

void StickerSessionController::animateFrame(const QRectF& target, double durationSeconds) {
    if (durationSeconds <= 0) {
        setFrameNow(target);
        return;
    }
    stopFrameAnimation();
    frameAnimation_ = FrameAnimation{window_->frame(), target, scheduler_.now(), durationSeconds, {}};
    // 60 steps a second; the work is cancelled with the animation, and the animation with
    // the session.
    frameAnimation_->work = scheduler_.repeat(1.0 / 60.0, [this] { stepFrameAnimation(); });
}

void StickerSessionController::stepFrameAnimation() {
    if (!frameAnimation_ || !window_) {
        stopFrameAnimation();
        return;
    }
    const FrameAnimation& animation = *frameAnimation_;
    const double t = std::clamp((scheduler_.now() - animation.start) / animation.duration, 0.0, 1.0);
    if (t >= 1) {
        const QRectF target = animation.to;
        stopFrameAnimation();
        window_->setFrame(target);
        if (onFrameDidChange)
            onFrameDidChange();
        return;
    }
    // Ease out: fast at first, settling on the target.
    const double eased = 1 - (1 - t) * (1 - t) * (1 - t);
    const auto mix = [eased](double a, double b) { return std::round(a + (b - a) * eased); };
    window_->setFrame(QRectF(mix(animation.from.left(), animation.to.left()),
                             mix(animation.from.top(), animation.to.top()),
                             mix(animation.from.width(), animation.to.width()),
                             mix(animation.from.height(), animation.to.height())));
}

void StickerSessionController::stopFrameAnimation() {
    if (!frameAnimation_)
        return;
    frameAnimation_->work.cancel();
    frameAnimation_.reset();
}

StickerImageTransformAnimating* StickerSessionController::animationHost() {
    if (animationHost_ && animationHostObject_)
        return animationHost_;
    animationHost_ = nullptr;
    animationHostObject_.clear();
    if (!resolveAnimationHost)
        return nullptr;
    StickerImageTransformAnimating* host = resolveAnimationHost();
    if (!host || !host->transformHostObject())
        return nullptr;
    animationHost_ = host;
    animationHostObject_ = host->transformHostObject();
    return host;
}

void StickerSessionController::setViewportUnitRect(const std::optional<QRectF>& rect) {
    if (viewportUnitRect_ != rect) {
        viewportUnitRect_ = rect;
        emit viewportUnitRectChanged();
    }
    if (StickerImageTransformAnimating* host = animationHost())
        host->applyViewportUnitRect(rect);
}
