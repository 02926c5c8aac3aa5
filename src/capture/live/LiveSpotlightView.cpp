#include "capture/live/LiveSpotlightView.h"

#include "platform/SystemLog.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// Black at this alpha: the veil.
constexpr double washAlpha = 0.55;

} // namespace

LiveSpotlightView::LiveSpotlightView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void LiveSpotlightView::setRadius(double radius) {
    if (!std::isfinite(radius) || radius < 0 || radius == radius_)
        return;
    // The old hole is veiled again and the new one cut at once: a smaller hole would
    // otherwise leave the rest of the old one clear until the whole veil repaints.
    const QRect before = holeBounds();
    radius_ = radius;
    if (washVisible_ && translucent_)
        QWidget::update(QRegion(before).united(holeBounds()));
}

void LiveSpotlightView::setOn(bool on) {
    isOn_ = on;
}

void LiveSpotlightView::setTranslucencyAvailable(bool available) {
    if (translucent_ == available)
        return;
    translucent_ = available;
    QWidget::update();
}

QRect LiveSpotlightView::holeBounds() const {
    if (!hole_)
        return {};
    const QRectF square(hole_->x() - radius_, hole_->y() - radius_, 2 * radius_, 2 * radius_);
    // A pixel more on each side for the anti-aliased edge.
    return square.toAlignedRect().adjusted(-1, -1, 1, 1);
}

void LiveSpotlightView::update(const QPointF& point, bool visible) {
    const bool wasVisible = washVisible_;
    const std::optional<QPointF> oldCenter = hole_;
    const QRect oldHole = holeBounds();
    if (!visible) {
        washVisible_ = false;
    } else {
        washVisible_ = isOn_;
        if (isOn_ && std::isfinite(point.x()) && std::isfinite(point.y()))
            hole_ = point;
    }
    if (washVisible_ && !translucent_) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            consoleLine(
                QStringLiteral("Live overlay: the spotlight needs a compositing manager; it is left out"));
        }
        return;
    }
    if (wasVisible != washVisible_) {
        QWidget::update();
    } else if (washVisible_ && hole_ != oldCenter) {
        // Only the old and the new hole change; a still pointer changes nothing.
        QWidget::update(QRegion(oldHole).united(holeBounds()));
    }
}

void LiveSpotlightView::paintEvent(QPaintEvent* event) {
    if (!washVisible_ || !translucent_)
        return;
    QPainter painter(this);
    QColor black(0, 0, 0);
    black.setAlphaF(float(washAlpha));
    // Away from the hole the veil is plain rectangles; only the hole's square needs the
    // anti-aliased path, so a repaint costs what it covers, not the whole screen.
    const QRect square = holeBounds();
    QRegion plain = event->region();
    if (!square.isEmpty())
        plain -= square;
    for (const QRect& area : plain)
        painter.fillRect(area, black);
    const QRegion around = event->region().intersected(square);
    if (!hole_ || around.isEmpty())
        return;
    const QImage& tile = holeTile();
    painter.setClipRegion(around);
    painter.drawImage(square.topLeft(), tile);
}

const QImage& LiveSpotlightView::holeTile() {
    const QRect square = holeBounds();
    const QPointF offset = *hole_ - QPointF(square.topLeft());
    if (holeTile_.size() == square.size() && tileRadius_ == radius_ && tileOffset_ == offset)
        return holeTile_;
    holeTile_ = QImage(square.size(), QImage::Format_ARGB32_Premultiplied);
    holeTile_.fill(Qt::transparent);
    QPainter painter(&holeTile_);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath veil;
    veil.setFillRule(Qt::OddEvenFill);
    veil.addRect(QRectF(QPointF(), QSizeF(square.size())));
    veil.addEllipse(offset, radius_, radius_);
    QColor black(0, 0, 0);
    black.setAlphaF(float(washAlpha));
    painter.fillPath(veil, black);
    tileRadius_ = radius_;
    tileOffset_ = offset;
    return holeTile_;
}
