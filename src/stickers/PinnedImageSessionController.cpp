#include "stickers/PinnedImageSessionController.h"

#include "platform/Screens.h"
#include "stickers/PinnedImageTransformAnimating.h"
#include "stickers/PinnedImageZoomHUD.h"
#include "stickers/PinnedStickerGeometry.h"
#include "stickers/PinnedStickerWindowFrame.h"

#include <cmath>

namespace {

// Writes the value and emits the change only when it differs.
template <typename T, typename Signal>
void assign(PinnedImageSessionController* session, T& field, const T& value, Signal signal) {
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

PinnedImageSessionController::PinnedImageSessionController(const QSizeF& initialSize, double initialScale,
                                                           Scheduler& scheduler, const Screens& screens,
                                                           std::unique_ptr<PinnedImageZoomHUD> zoomHUD,
                                                           QObject* parent)
    : QObject(parent), scheduler_(scheduler), screens_(screens), zoomHUD_(std::move(zoomHUD)),
      percent_(percentOf(initialScale)), scale_(initialScale), initialSize_(initialSize) {}

PinnedImageSessionController::~PinnedImageSessionController() {
    stopFrameAnimation();
}

void PinnedImageSessionController::setWindow(PinnedStickerWindowFrame* window) {
    if (window_ != window)
        stopFrameAnimation();
    window_ = window;
}

// Opacity and reveal

void PinnedImageSessionController::setOpacity(double opacity) {
    const double value = PinnedStickerOpacityRange::clamp(opacity);
    if (!movedMoreThanEpsilon(value, opacity_))
        return;
    opacity_ = value;
    emit opacityChanged(value);
    if (!PinnedStickerOpacityRange::isFullyTransparent(value))
        setCommandRevealingTransparentSticker(false);
    if (onOpacityDidChange)
        onOpacityDidChange(value);
}

void PinnedImageSessionController::applyOpacityScroll(double deltaY, bool precise) {
    setOpacity(PinnedStickerOpacityScroll::adjustedOpacity(opacity_, deltaY, precise));
}

void PinnedImageSessionController::setCommandRevealingTransparentSticker(bool revealing) {
    assign(this, isCommandRevealingTransparentSticker_, revealing,
           &PinnedImageSessionController::isCommandRevealingTransparentStickerChanged);
}

// Text

void PinnedImageSessionController::setTextFontSize(double size) {
    const double value = PinnedTextFontSizeRange::clamp(size);
    if (!movedMoreThanEpsilon(value, textFontSize_))
        return;
    textFontSize_ = value;
    emit textFontSizeChanged(value);
}

void PinnedImageSessionController::applyFontSizeScroll(double deltaY, bool precise) {
    setTextFontSize(PinnedTextFontSizeScroll::adjustedFontSize(textFontSize_, deltaY, precise));
}

void PinnedImageSessionController::setInitialText(const QString& text, bool isCode) {
    isTextSticker_ = true;
    if (!textContent_.isEmpty())
        return;
    setTextContent(text);
    if (isCode) {
        assign(this, isCodeText_, true, &PinnedImageSessionController::isCodeTextChanged);
        setTextFontSize(PinnedCodeTextMetrics::fontSize);
    }
}

void PinnedImageSessionController::setTextContent(const QString& text) {
    assign(this, textContent_, text, &PinnedImageSessionController::textContentChanged);
}

void PinnedImageSessionController::setCodeText(bool isCode) {
    if (isTextSticker_)
        assign(this, isCodeText_, isCode, &PinnedImageSessionController::isCodeTextChanged);
}

void PinnedImageSessionController::beginTextEditing() {
    assign(this, isEditingText_, true, &PinnedImageSessionController::isEditingTextChanged);
}

void PinnedImageSessionController::finishTextEditing() {
    assign(this, isEditingText_, false, &PinnedImageSessionController::isEditingTextChanged);
}

void PinnedImageSessionController::toggleTextEditing() {
    assign(this, isEditingText_, !isEditingText_, &PinnedImageSessionController::isEditingTextChanged);
}

void PinnedImageSessionController::beginImageTextSelection() {
    if (isSelectingImageText_ || isAnimatingTransform_)
        return;
    exitViewportZoomIfNeeded();
    assign(this, isSelectingImageText_, true, &PinnedImageSessionController::isSelectingImageTextChanged);
}

void PinnedImageSessionController::finishImageTextSelection() {
    assign(this, isSelectingImageText_, false, &PinnedImageSessionController::isSelectingImageTextChanged);
}

void PinnedImageSessionController::toggleImageTextSelection() {
    if (isSelectingImageText_)
        finishImageTextSelection();
    else
        beginImageTextSelection();
}

void PinnedImageSessionController::exitTransientInteractionModes() {
    finishTextEditing();
    finishImageTextSelection();
}

void PinnedImageSessionController::setShowsFontSizeSlider(bool shows) {
    assign(this, showsFontSizeSlider_, shows, &PinnedImageSessionController::showsFontSizeSliderChanged);
}

void PinnedImageSessionController::setBrowsingContent(bool browsing) {
    assign(this, isBrowsingContent_, browsing, &PinnedImageSessionController::isBrowsingContentChanged);
}

// Sizes and screens

QRectF PinnedImageSessionController::currentFrame() const {
    if (frameAnimation_)
        return frameAnimation_->to;
    return window_ ? window_->frame() : QRectF();
}

std::optional<ScreenDescription> PinnedImageSessionController::windowScreen() const {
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

std::optional<QRectF> PinnedImageSessionController::windowScreenFrame() const {
    if (const auto screen = windowScreen())
        return screen->frame;
    return std::nullopt;
}

double PinnedImageSessionController::backingScaleFactor() const {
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

std::optional<QRectF> PinnedImageSessionController::screenFrame(const QPointF& near) const {
    if (const auto screen = screens_.screenContaining(near))
        return screen->frame;
    return windowScreenFrame();
}

double PinnedImageSessionController::textureSafeMaxScale() const {
    const double pixels = backingScaleFactor() * std::max(initialSize_.width(), initialSize_.height());
    if (!(pixels > 0))
        return maximumScale;
    return std::max(maximumPixelLength / pixels, minimumScale);
}

QSizeF PinnedImageSessionController::windowSize(double scale, std::optional<int> quarterTurns) const {
    const int turns = quarterTurns.value_or(rotationQuarterTurns_);
    const QSizeF base = turns % 2 ? initialSize_.transposed() : initialSize_;
    return {std::max(std::round(base.width() * scale), 1.0),
            std::max(std::round(base.height() * scale), 1.0)};
}

QPointF PinnedImageSessionController::defaultAnchor() const {
    const QPointF pointer = screens_.pointerLocation();
    if (!window_)
        return pointer;
    const QRectF frame = currentFrame();
    return containsClosed(frame, pointer) ? pointer : frame.center();
}

// Zoom

void PinnedImageSessionController::writeScale(double scale) {
    if (scale_ != scale) {
        scale_ = scale;
        emit scaleChanged(scale);
    }
    assign(this, percent_, percentOf(scale), &PinnedImageSessionController::percentChanged);
}

void PinnedImageSessionController::showZoomHUD(const QPointF& anchor) {
    lastZoomHUDAnchor_ = anchor;
    if (zoomHUD_)
        zoomHUD_->show(percent_, anchor);
}

void PinnedImageSessionController::dismissZoomHUD() {
    if (zoomHUD_)
        zoomHUD_->hide();
}

void PinnedImageSessionController::setScale(double scale, const QPointF& anchorScreen,
                                            PinnedStickerScaleAnimation animation) {
    if (std::isnan(scale))
        return;
    const double upper = supportsViewportZoom ? maximumScale : std::min(textureSafeMaxScale(), maximumScale);
    const double value = std::min(std::max(scale, minimumScale), upper);
    if (!movedMoreThanEpsilon(value, scale_))
        return;
    const double old = scale_;
    writeScale(value);
    applyZoomToWindow(anchorScreen, value / old, animation);
    showZoomHUD(anchorScreen);
}

void PinnedImageSessionController::applyViewport(const QRectF& target, const QRectF& virtualFrame) {
    contentOrigin_ = target.topLeft() - virtualFrame.topLeft();
    const double vw = virtualFrame.width(), vh = virtualFrame.height();
    if (vw > 0 && vh > 0 && PinnedStickerViewportGeometry::isCropped(virtualFrame.size(), target.size())) {
        setViewportUnitRect(QRectF((target.left() - virtualFrame.left()) / vw,
                                   (target.top() - virtualFrame.top()) / vh, target.width() / vw,
                                   target.height() / vh));
    } else {
        contentOrigin_ = QPointF();
        setViewportUnitRect(std::nullopt);
    }
}

void PinnedImageSessionController::applyZoomToWindow(const QPointF& anchorScreen, double scaleRatio,
                                                     PinnedStickerScaleAnimation animation) {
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
        target = PinnedStickerViewportGeometry::windowFrame(virtualFrame, screen, maxLength());
    else
        target = screen ? PinnedStickerScaleGeometry::frameShifted(*screen, virtualFrame) : virtualFrame;
    applyViewport(target, virtualFrame);
    if (target == frame)
        return;
    // A cropped window changes at once: the viewport already shows the new part.
    const bool atOnce = animation == PinnedStickerScaleAnimation::immediate || viewportUnitRect_.has_value();
    animateFrame(target, atOnce ? 0 : duration(animation));
    if (onFrameDidChange)
        onFrameDidChange();
}

void PinnedImageSessionController::applyScroll(double deltaY, bool precise, const QPointF& anchorScreen) {
    const double factor = std::exp(deltaY * (precise ? 0.01 : 0.1));
    setScale(scale_ * factor, anchorScreen,
             precise ? PinnedStickerScaleAnimation::immediate : PinnedStickerScaleAnimation::interactive);
}

void PinnedImageSessionController::applyMagnify(double magnification, const QPointF& anchorScreen) {
    if (magnification == 0)
        return;
    const double factor = std::max(1 + 2 * magnification, 0.01);
    setScale(scale_ * factor, anchorScreen, PinnedStickerScaleAnimation::immediate);
}

void PinnedImageSessionController::zoomIn(std::optional<QPointF> anchorScreen) {
    setScale(scale_ * 1.1, anchorScreen.value_or(defaultAnchor()), PinnedStickerScaleAnimation::discrete);
}

void PinnedImageSessionController::zoomOut(std::optional<QPointF> anchorScreen) {
    setScale(scale_ / 1.1, anchorScreen.value_or(defaultAnchor()), PinnedStickerScaleAnimation::discrete);
}

void PinnedImageSessionController::resetZoomTo100(std::optional<QPointF> anchorScreen) {
    setScale(1.0, anchorScreen.value_or(defaultAnchor()), PinnedStickerScaleAnimation::discrete);
}

// The window's frame

void PinnedImageSessionController::setFrameNow(const QRectF& frame) {
    stopFrameAnimation();
    if (window_)
        window_->setFrame(frame);
}

void PinnedImageSessionController::animateFrame(const QRectF& target, double durationSeconds) {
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

void PinnedImageSessionController::stepFrameAnimation() {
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

void PinnedImageSessionController::stopFrameAnimation() {
    if (!frameAnimation_)
        return;
    frameAnimation_->work.cancel();
    frameAnimation_.reset();
}

PinnedImageTransformAnimating* PinnedImageSessionController::animationHost() {
    if (animationHost_ && animationHostObject_)
        return animationHost_;
    animationHost_ = nullptr;
    animationHostObject_.clear();
    if (!resolveAnimationHost)
        return nullptr;
    PinnedImageTransformAnimating* host = resolveAnimationHost();
    if (!host || !host->transformHostObject())
        return nullptr;
    animationHost_ = host;
    animationHostObject_ = host->transformHostObject();
    return host;
}

void PinnedImageSessionController::setViewportUnitRect(const std::optional<QRectF>& rect) {
    if (viewportUnitRect_ != rect) {
        viewportUnitRect_ = rect;
        emit viewportUnitRectChanged();
    }
    if (PinnedImageTransformAnimating* host = animationHost())
        host->applyViewportUnitRect(rect);
}
