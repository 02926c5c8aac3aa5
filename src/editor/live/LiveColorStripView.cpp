#include "editor/live/LiveColorStripView.h"

#include "shared/ui/UiStyle.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr double side = 14;
constexpr double margin = 14;
constexpr double pitch = 24;
// The clickable area's reach beyond the square: half the gap to each side, and the rest of
// the strip's height above and below.
constexpr double reachX = 5;
constexpr double reachY = 6;
} // namespace

LiveColorStripView::LiveColorStripView(const QList<RGBAColor>& colors, const RGBAColor& current,
                                       QWidget* parent)
    : QWidget(parent), colors_(colors), current_(current) {
    setFixedSize(widthFor(int(colors_.size())), stripHeight);
    // Hover follows the pointer without a button held.
    setMouseTracking(true);
}

int LiveColorStripView::widthFor(int colorCount) {
    if (colorCount <= 0)
        return int(2 * margin);
    return int(side * colorCount + 2 * margin + 10 * (colorCount - 1));
}

QRectF LiveColorStripView::swatch(int index) const {
    return QRectF(margin + pitch * index, (height() - side) / 2, side, side);
}

std::optional<int> LiveColorStripView::index(const QPointF& point) const {
    for (int i = 0; i < colors_.size(); ++i) {
        const QRectF area = swatch(i).adjusted(-reachX, -reachY, reachX, reachY);
        // Half-open, so a point on the line where two areas meet belongs to one of them.
        if (point.x() >= area.left() && point.x() < area.right() && point.y() >= area.top() &&
            point.y() < area.bottom())
            return i;
    }
    return std::nullopt;
}

void LiveColorStripView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor outline = UiStyle::secondaryLabelColor(this);
    outline.setAlphaF(0.45f);
    const QColor accent = UiStyle::accentColor(this);
    for (int i = 0; i < colors_.size(); ++i) {
        const RGBAColor& color = colors_[i];
        QRectF circle = swatch(i);
        if (hovered_ == i)
            circle.adjust(-2, -2, 2, 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(
            QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.alpha)));
        painter.drawEllipse(circle);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(outline, 1));
        painter.drawEllipse(circle);
        if (color == current_) {
            // The ring keeps its size while hovered.
            painter.setPen(QPen(accent, 2));
            painter.drawEllipse(swatch(i).adjusted(-3, -3, 3, 3));
        }
    }
}

void LiveColorStripView::mouseMoveEvent(QMouseEvent* event) {
    const std::optional<int> under = index(event->position());
    if (under != hovered_) {
        hovered_ = under;
        update();
    }
    event->accept();
}

void LiveColorStripView::leaveEvent(QEvent*) {
    hovered_.reset();
    update();
}

void LiveColorStripView::mousePressEvent(QMouseEvent* event) {
    // Taken here, so that the menu does not treat the strip as an item to choose.
    event->accept();
}

void LiveColorStripView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const std::optional<int> picked = index(event->position());
    if (picked && onPick)
        onPick(colors_[*picked]);
}
