#include "stickers/content/StickerPictureCanvas.h"

#include "preview/MediaPlayback.h"
#include "stickers/content/StickerImageCropView.h"
#include "stickers/model/StickerRanges.h"
#include "stickers/panel/StickerPanel.h"
#include "stickers/session/StickerSessionController.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Points below the top edge over which the pointer's closeness falls to 0.
constexpr double closenessReach = 90;

QRectF fitted(const QSizeF& picture, const QRectF& bounds) {
    if (picture.isEmpty())
        return QRectF();
    const QSizeF size = picture.scaled(bounds.size(), Qt::KeepAspectRatio);
    return QRectF(bounds.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

// Where a picture of that many pixels shows one to one in the bounds: its own size on whole
// device pixels from the one nearest the bounds' corner. None unless the bounds hold it at
// its own size within a point (window geometry in whole points rounds odd pixel sizes at
// fractional scales) and the painter only scales evenly and moves.
std::optional<QRectF> oneToOneRect(const QSize& pixels, const QRectF& bounds, const QTransform& toDevice) {
    const double scale = toDevice.m11();
    if (pixels.isEmpty() || toDevice.type() > QTransform::TxScale || !(scale > 0) || toDevice.m22() != scale)
        return std::nullopt;
    const QSizeF own = QSizeF(pixels) / scale;
    constexpr double tolerance = 1 + 1e-6;
    if (std::abs(bounds.width() - own.width()) > tolerance ||
        std::abs(bounds.height() - own.height()) > tolerance)
        return std::nullopt;
    const QPointF corner = toDevice.map(bounds.topLeft());
    const QPointF onPixel(std::round(corner.x()), std::round(corner.y()));
    return QRectF(bounds.topLeft() + (onPixel - corner) / scale, own);
}

} // namespace

StickerPictureCanvas::StickerPictureCanvas(const QImage& image, MediaPlayback* videoPlayback,
                                           bool showsShadow, StickerSessionController& session,
                                           const Screens& screens, QWidget* parent)
    : QWidget(parent), session_(session), screens_(screens), image_(image), videoPlayback_(videoPlayback),
      showsShadow_(showsShadow), turns_(session.rotationQuarterTurns()),
      flipHorizontal_(session.flipHorizontal()), flipVertical_(session.flipVertical()),
      viewportUnitRect_(session.viewportUnitRect()) {
    setObjectName(QStringLiteral("pinnedImageHost"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(true);
    cropView_ = new StickerImageCropView(this);
    cropView_->hide();
    // A video's frames are drawn by the playback layers laid over this view.
    refreshDisplayedImage();
}

StickerPictureCanvas::~StickerPictureCanvas() {
    popCursor();
    // A spin cut short leaves the panel casting its shadow again.
    if (animatingRotation_)
        if (auto* panel = qobject_cast<StickerPanel*>(window()))
            panel->setHasShadow(panelHadShadow_);
}

void StickerPictureCanvas::setShowsShadow(bool shows) {
    if (showsShadow_ == shows)
        return;
    showsShadow_ = shows;
    update();
}

float StickerPictureCanvas::shadowOpacity() const {
    return StickerAppearance::shadowOpacity(showsShadow_);
}

QImage StickerPictureCanvas::sourceImage() const {
    return image_;
}

void StickerPictureCanvas::setSourceImage(const QImage& image) {
    // The very same picture (its pixel buffer), not merely equal pixels.
    if (image.cacheKey() == image_.cacheKey() && image.isNull() == image_.isNull())
        return;
    image_ = image;
    refreshDisplayedImage();
}

void StickerPictureCanvas::setRotationQuarterTurns(int turns) {
    if (turns == turns_)
        return;
    turns_ = turns;
    if (!suppressTransformPropertyRefresh_)
        refreshDisplayedImage();
}

void StickerPictureCanvas::setFlipHorizontal(bool flipped) {
    if (flipped == flipHorizontal_)
        return;
    flipHorizontal_ = flipped;
    if (!suppressTransformPropertyRefresh_)
        refreshDisplayedImage();
}

void StickerPictureCanvas::setFlipVertical(bool flipped) {
    if (flipped == flipVertical_)
        return;
    flipVertical_ = flipped;
    if (!suppressTransformPropertyRefresh_)
        refreshDisplayedImage();
}

void StickerPictureCanvas::setViewportUnitRect(const std::optional<QRectF>& unitRect) {
    if (unitRect == viewportUnitRect_)
        return;
    viewportUnitRect_ = unitRect;
    refreshDisplayedImage();
}

void StickerPictureCanvas::applyViewportUnitRect(const std::optional<QRectF>& unitRect) {
    setViewportUnitRect(unitRect);
}

void StickerPictureCanvas::setSelectingImageText(bool selecting) {
    if (selecting == isSelectingImageText_)
        return;
    isSelectingImageText_ = selecting;
    if (selecting)
        unsetCursor();
}

void StickerPictureCanvas::setContentHiddenForTransparentReveal(bool hidden) {
    if (hidden == contentHidden_)
        return;
    contentHidden_ = hidden;
    updateContentVisibility();
}

bool StickerPictureCanvas::isTransformedMode() const {
    return viewportUnitRect_ || (turns_ & 3) != 0 || flipHorizontal_ || flipVertical_;
}

bool StickerPictureCanvas::isCropViewShown() const {
    return cropAttached_ && !cropHiddenForSpin_ && !contentHidden_;
}

void StickerPictureCanvas::updateContentVisibility() {
    cropView_->setVisible(isCropViewShown());
    update();
}

void StickerPictureCanvas::refreshDisplayedImage() {
    // The end of a turn or mirror shows whatever is stored by then.
    if (animatingLayerTransform_)
        return;
    ++refreshCount_;
    const QImage source = sourceImage();
    if (source.isNull()) {
        cropAttached_ = false;
        cropView_->setImage(QImage());
        imageHidden_ = false;
    } else if (!isTransformedMode()) {
        cropAttached_ = false;
        cropView_->setImage(QImage());
        if (!animatingRotation_)
            imageHidden_ = false;
    } else {
        if (!cropAttached_) {
            cropView_->setGeometry(rect());
            cropAttached_ = true;
        }
        cropView_->setImage(source);
        cropView_->setQuarterTurns(turns_);
        cropView_->setFlipHorizontal(flipHorizontal_);
        cropView_->setFlipVertical(flipVertical_);
        cropView_->setUnitRect(viewportUnitRect_.value_or(QRectF(0, 0, 1, 1)));
        cropView_->update();
        if (!animatingRotation_)
            imageHidden_ = true;
    }
    resetImageLayerTransform();
    updateContentVisibility();
}

void StickerPictureCanvas::resetImageLayerTransform() {
    mirrorScale_ = QPointF(1, 1);
    cropView_->setLayerTransform(QTransform());
    update();
}

std::optional<StickerResizeEdge> StickerPictureCanvas::resizeEdgeAt(const QPointF& point) const {
    if (viewportUnitRect_)
        return std::nullopt;
    const QRectF bounds(QPointF(0, 0), QSizeF(size()));
    if (!bounds.adjusted(-edgeBand, -edgeBand, edgeBand, edgeBand).contains(point))
        return std::nullopt;
    // View coordinates run downwards: the top side is y = 0.
    const double dx = point.x() - bounds.left();
    const double dr = bounds.right() - point.x();
    const double dt = point.y() - bounds.top();
    const double db = bounds.bottom() - point.y();
    if (dx <= cornerReach && dt <= cornerReach)
        return StickerResizeEdge::topLeft;
    if (dr <= cornerReach && dt <= cornerReach)
        return StickerResizeEdge::topRight;
    if (dx <= cornerReach && db <= cornerReach)
        return StickerResizeEdge::bottomLeft;
    if (dr <= cornerReach && db <= cornerReach)
        return StickerResizeEdge::bottomRight;
    if (std::abs(dx) <= edgeBand)
        return StickerResizeEdge::left;
    if (std::abs(dr) <= edgeBand)
        return StickerResizeEdge::right;
    if (std::abs(dt) <= edgeBand)
        return StickerResizeEdge::top;
    if (std::abs(db) <= edgeBand)
        return StickerResizeEdge::bottom;
    return std::nullopt;
}

double StickerPictureCanvas::topCloseness(double distanceBelowTop, double viewHeight) {
    const double reach = std::min(viewHeight, closenessReach);
    if (reach <= 0)
        return distanceBelowTop <= 0 ? 1 : 0;
    return std::clamp(1 - distanceBelowTop / reach, 0.0, 1.0);
}

QSizeF StickerPictureCanvas::spinWindowSize(const QSizeF& size) {
    const double c = 0.7071067811865476;
    const double s = 0.7071067811865475;
    return QSizeF(std::max(size.width() * c + size.height() * s, 1.0),
                  std::max(size.width() * s + size.height() * c, 1.0));
}

// Drawing.

void StickerPictureCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    if (animatingRotation_) {
        paintSpinFrame(painter, bounds, spinDegrees_);
        return;
    }
    const QImage source = sourceImage();
    if (imageHidden_ || contentHidden_ || source.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (mirrorScale_ != QPointF(1, 1)) {
        painter.translate(bounds.center());
        painter.scale(mirrorScale_.x(), mirrorScale_.y());
        painter.translate(-bounds.center());
    }
    // At its own size the picture keeps its pixels: fitted into bounds a point off, it
    // would be resampled and blur.
    const QTransform toDevice = painter.deviceTransform();
    if (const auto exact = oneToOneRect(source.size(), bounds, toDevice)) {
        // Bounds that end inside a device pixel would leave that row or column half drawn.
        const QRectF whole = toDevice.inverted().mapRect(QRectF(toDevice.mapRect(bounds).toAlignedRect()));
        StickerAppearance::clipToRoundedPicture(painter, whole);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(*exact, source);
        return;
    }
    StickerAppearance::clipToRoundedPicture(painter, bounds);
    painter.drawImage(fitted(QSizeF(source.size()), bounds), source);
}

void StickerPictureCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    cropView_->setGeometry(rect());
}

void StickerPictureCanvas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (videoPlayback_)
        videoPlayback_->setContentVisible(true);
}

void StickerPictureCanvas::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (videoPlayback_)
        videoPlayback_->setContentVisible(false);
}

StickerPictureCanvas* firstPictureCanvas(QWidget* root) {
    if (!root)
        return nullptr;
    if (auto* host = qobject_cast<StickerPictureCanvas*>(root))
        return host;
    for (QObject* child : root->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            if (StickerPictureCanvas* host = firstPictureCanvas(widget))
                return host;
        }
    }
    return nullptr;
}
