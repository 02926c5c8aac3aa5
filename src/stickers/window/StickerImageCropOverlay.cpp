#include "stickers/window/StickerImageCropOverlay.h"

#include "annotation/Handle.h"
#include "editor/canvas/CanvasCursors.h"
#include "platform/PanelWindows.h"
#include "platform/Screens.h"
#include "screen/RegionSelectionChrome.h"
#include "stickers/panel/StickerPanel.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QColor systemBlue(0, 122, 255);
constexpr double veilAlpha = 0.5;
constexpr double gripRadius = 4;
constexpr double gripHighlightedRadius = 5.5;
// Without a compositing manager the panel is opaque: the veil darkens this grey instead of
// the picture, so the part cropped away shows as a dark band.
const QColor opaqueBackdrop(0x80, 0x80, 0x80);

// What the view draws, from its public state; also drawn into an image to find the shape
// of the opaque panel.
void drawChrome(QPainter& painter, const CropChromeView& view) {
    const QRectF i = view.imageRect().translated(view.margin, view.margin);
    const QRectF c = view.cropRect().translated(view.margin, view.margin);
    const double r = RegionSelectionChrome::borderRadius(c, view.cornerRadius());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath veil;
    veil.setFillRule(Qt::OddEvenFill);
    veil.addRect(i);
    if (r > 0)
        veil.addRoundedRect(c, r, r);
    else
        veil.addRect(c);
    painter.fillPath(veil, QColor::fromRgbF(0, 0, 0, veilAlpha));
    painter.restore();

    RegionSelectionChrome::strokeBorder(painter, c, r);
    const std::optional<RectHandle> highlight =
        view.activeHandle() ? view.activeHandle() : view.hoverHandle();
    RegionSelectionChrome::drawHandles(painter, c, highlight);

    const bool highlighted = view.radiusHovered() || view.isDraggingRadius();
    const double radius = highlighted ? gripHighlightedRadius : gripRadius;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(highlighted ? QColor(Qt::white) : systemBlue, 1));
    painter.setBrush(highlighted ? systemBlue : QColor(Qt::white));
    painter.drawEllipse(view.radiusGripCentre(), radius, radius);
    painter.restore();
}

// The pixels the chrome covers, as a window shape.
QRegion drawnRegion(const CropChromeView& view, const QSize& size) {
    if (size.isEmpty() || !(view.imageRect().width() > 0))
        return QRegion();
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        drawChrome(painter, view);
    }
    // One rectangle per run of covered pixels in each row, in the banded order a region keeps.
    std::vector<QRect> runs;
    for (int y = 0; y < size.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        int x = 0;
        while (x < size.width()) {
            while (x < size.width() && qAlpha(line[x]) == 0)
                ++x;
            const int start = x;
            while (x < size.width() && qAlpha(line[x]) > 0)
                ++x;
            if (x > start)
                runs.emplace_back(start, y, x - start, 1);
        }
    }
    QRegion region;
    region.setRects(runs.data(), int(runs.size()));
    return region;
}

// Without a compositing manager nothing of the panel can be clear: before it comes on screen
// and before each paint, the window is cut to what the chrome draws (veil, border, handles
// and grip).
class OpaqueShapeKeeper final : public QObject {
public:
    OpaqueShapeKeeper(PanelWindows& windows, QWidget& panel, CropChromeView& view)
        : QObject(&panel), windows_(windows), panel_(panel), view_(view) {
        view.installEventFilter(this);
        panel.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((watched == &view_ && event->type() == QEvent::Paint) ||
            (watched == &panel_ && event->type() == QEvent::Show))
            refresh();
        return QObject::eventFilter(watched, event);
    }

private:
    struct Key {
        QRectF image, crop;
        double radius = 0;
        std::optional<RectHandle> highlight;
        bool grip = false;
        QSize size;
        bool operator==(const Key&) const = default;
    };

    void refresh() {
        const Key key{view_.imageRect(),
                      view_.cropRect(),
                      view_.cornerRadius(),
                      view_.activeHandle() ? view_.activeHandle() : view_.hoverHandle(),
                      view_.radiusHovered() || view_.isDraggingRadius(),
                      view_.size()};
        if (last_ && *last_ == key)
            return;
        last_ = key;
        windows_.setShape(panel_, drawnRegion(view_, view_.size()), std::nullopt);
    }

    PanelWindows& windows_;
    QWidget& panel_;
    CropChromeView& view_;
    std::optional<Key> last_;
};

QCursor handleCursor(RectHandle handle, qreal devicePixelRatio) {
    // The view's y axis points down like the canvas's: the handle's own arrow fits.
    return CanvasCursors::resizeCursor(Handle::rect(handle), 0, devicePixelRatio)
        .value_or(QCursor(Qt::ArrowCursor));
}

// The pointer takes its shape from the window under it: while the panel takes the pointer
// the view shows the cursor of the handle or grip it is over, or being dragged.
void showStateCursor(CropChromeView& view) {
    const std::optional<RectHandle> handle = view.activeHandle() ? view.activeHandle() : view.hoverHandle();
    if (view.radiusHovered() || view.isDraggingRadius())
        view.setCursor(CanvasCursors::cornerRadiusCursor(view.devicePixelRatioF()));
    else if (handle)
        view.setCursor(handleCursor(*handle, view.devicePixelRatioF()));
    else
        view.unsetCursor();
}

} // namespace

CropChromeView::CropChromeView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
}

void CropChromeView::setRects(const QRectF& imageRect, const QRectF& cropRect) {
    imageRect_ = imageRect;
    cropRect_ = cropRect;
    update();
}

void CropChromeView::setCornerRadius(double radius) {
    if (radius == cornerRadius_)
        return;
    cornerRadius_ = radius;
    update();
}

void CropChromeView::setHoverHandle(std::optional<RectHandle> handle) {
    if (handle == hoverHandle_)
        return;
    hoverHandle_ = handle;
    showStateCursor(*this);
    update();
}

void CropChromeView::setRadiusHovered(bool hovered) {
    if (hovered == radiusHovered_)
        return;
    radiusHovered_ = hovered;
    showStateCursor(*this);
    update();
}

QRectF CropChromeView::viewCrop() const {
    return cropRect_.translated(margin, margin);
}

QRectF CropChromeView::viewImage() const {
    return imageRect_.translated(margin, margin);
}

QPointF CropChromeView::radiusGripCentre() const {
    const QRectF c = viewCrop();
    // At least 14 points in, less on a crop too small for that.
    const double inset = std::min(std::max(cornerRadius_, gripInset), std::min(c.width(), c.height()) / 2);
    return {c.left() + inset, c.top() + inset};
}

bool CropChromeView::radiusGripHit(const QPointF& local) const {
    const QPointF centre = radiusGripCentre();
    return std::abs(local.x() - centre.x()) <= gripReach && std::abs(local.y() - centre.y()) <= gripReach;
}

std::optional<RectHandle> CropChromeView::handleAt(const QPointF& local) const {
    return RegionSelectionChrome::handleHit(viewCrop(), local, handleTolerance, handleLeg);
}

void CropChromeView::paintEvent(QPaintEvent*) {
    if (!(imageRect_.width() > 0))
        return;
    QPainter painter(this);
    drawChrome(painter, *this);
}

void CropChromeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPointF p = event->position();
    if (radiusGripHit(p)) {
        radiusDragBase_ = RadiusDrag{cornerRadius_, radiusGripCentre()};
        setRadiusHovered(true);
        setCursor(CanvasCursors::cornerRadiusCursor(devicePixelRatioF()));
        if (onDragStateChanged)
            onDragStateChanged(true);
        return;
    }
    const std::optional<RectHandle> handle = handleAt(p);
    activeHandle_ = handle;
    setHoverHandle(handle);
    if (!handle)
        return;
    setCursor(handleCursor(*handle, devicePixelRatioF()));
    if (onDragStateChanged)
        onDragStateChanged(true);
}

void CropChromeView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    if (radiusDragBase_) {
        // Right or down grows the radius; the smaller of the two movements counts.
        const double moved =
            std::min(p.x() - radiusDragBase_->gripCentre.x(), p.y() - radiusDragBase_->gripCentre.y());
        const QRectF c = viewCrop();
        const double radius = std::max(
            0.0, std::min(std::min(c.width(), c.height()) / 2, radiusDragBase_->startRadius + moved));
        setCornerRadius(radius);
        if (onCornerRadiusChanged)
            onCornerRadiusChanged(cornerRadius_);
        return;
    }
    if (!activeHandle_)
        return;
    // The moving edges stop at the picture's border and 24 points short of the opposite ones.
    const QRectF crop =
        RegionSelectionChrome::resized(viewCrop(), *activeHandle_, p, minimumCropSide, viewImage());
    cropRect_ = crop.translated(-margin, -margin);
    update();
    if (onCropRectChanged)
        onCropRectChanged(cropRect_);
}

void CropChromeView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPointF p = event->position();
    if (radiusDragBase_) {
        radiusDragBase_.reset();
        setRadiusHovered(radiusGripHit(p));
        // The grip was drawn highlighted throughout the drag.
        update();
        if (onDragStateChanged)
            onDragStateChanged(false);
        return;
    }
    if (!activeHandle_)
        return;
    activeHandle_.reset();
    setHoverHandle(handleAt(p));
    update();
    if (onDragStateChanged)
        onDragStateChanged(false);
}

StickerImageCropOverlay::StickerImageCropOverlay(PanelWindows& windows, const Screens& screens)
    : windows_(windows), screens_(screens), panel_(std::make_unique<QWidget>()) {
    windows_.prepare(*panel_, PanelRole::attached);
    view_ = new CropChromeView(panel_.get());
    view_->margin = margin;
    if (!windows_.isCompositing()) {
        QPalette palette = panel_->palette();
        palette.setColor(QPalette::Window, opaqueBackdrop);
        panel_->setPalette(palette);
        panel_->setAutoFillBackground(true);
        new OpaqueShapeKeeper(windows_, *panel_, *view_);
    }
    // The canvas below keeps the pointer until the owner hands it to a handle.
    windows_.setIgnoresMouseEvents(*panel_, true);
    windows_.setGeometry(*panel_, QRect(0, 0, 10, 10));
    view_->setGeometry(0, 0, 10, 10);
}

StickerImageCropOverlay::~StickerImageCropOverlay() {
    if (following_)
        QObject::disconnect(following_);
    // The sticker may outlive the overlay for a moment: it must keep no record of it.
    const PanelWindowState* state = windows_.state(*panel_);
    if (auto* sticker = qobject_cast<StickerPanel*>(state ? state->owner : nullptr))
        sticker->removeChildWindow(*panel_);
}

QWidget& StickerImageCropOverlay::panel() const {
    return *panel_;
}

void StickerImageCropOverlay::show(StickerPanel& sticker) {
    reposition(sticker.frame());
    const PanelWindowState* state = windows_.state(*panel_);
    QWidget* owner = state ? state->owner : nullptr;
    if (owner != &sticker) {
        if (auto* previous = qobject_cast<StickerPanel*>(owner))
            previous->removeChildWindow(*panel_);
        sticker.addChildWindow(*panel_);
    }
    if (!isOnScreen())
        windows_.showInFront(*panel_);
    if (following_)
        QObject::disconnect(following_);
    // Attached windows do not move with their owner on X11: the overlay follows the sticker.
    QPointer<StickerPanel> followed(&sticker);
    following_ = QObject::connect(&sticker, &StickerPanel::frameChanged, panel_.get(), [this, followed] {
        if (followed)
            reposition(followed->frame());
    });
}

void StickerImageCropOverlay::reposition(const QRectF& stickerFrame) {
    frame_ = stickerFrame.adjusted(-margin, -margin, margin, margin);
    const QRect geometry = screens_.toQt(frame_).toRect();
    windows_.setGeometry(*panel_, geometry);
    // Placed at once, also while hidden (a hidden window hears of its size only when shown).
    view_->setGeometry(QRect(QPoint(0, 0), geometry.size()));
}

void StickerImageCropOverlay::update(const QRectF& imageRect, const QRectF& cropRect) {
    view_->setRects(imageRect, cropRect);
}

QPointF StickerImageCropOverlay::localPoint(const QPointF& screenPoint) const {
    // The frame is y-up; the view's y grows downwards from the frame's top edge.
    return {screenPoint.x() - frame_.left(), frame_.top() + frame_.height() - screenPoint.y()};
}

std::optional<RectHandle> StickerImageCropOverlay::handle(const QPointF& screenPoint) const {
    return view_->handleAt(localPoint(screenPoint));
}

bool StickerImageCropOverlay::isRadiusGrip(const QPointF& screenPoint) const {
    return view_->radiusGripHit(localPoint(screenPoint));
}

void StickerImageCropOverlay::setHandleInteractive(bool interactive) {
    windows_.setIgnoresMouseEvents(*panel_, !interactive);
}

bool StickerImageCropOverlay::isHandleInteractive() const {
    const PanelWindowState* state = windows_.state(*panel_);
    return state && !state->ignoresMouseEvents;
}

void StickerImageCropOverlay::hide() {
    if (following_)
        QObject::disconnect(following_);
    following_ = {};
    const PanelWindowState* state = windows_.state(*panel_);
    if (auto* sticker = qobject_cast<StickerPanel*>(state ? state->owner : nullptr))
        sticker->removeChildWindow(*panel_);
    windows_.hideFromScreen(*panel_);
}

bool StickerImageCropOverlay::isOnScreen() const {
    return panel_->isVisible();
}
