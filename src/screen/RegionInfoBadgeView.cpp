#include "screen/RegionInfoBadgeView.h"

#include "platform/PreferencesStore.h"
#include "screen/RegionInfoBadgePainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

RegionInfoBadgeView::RegionInfoBadgeView(std::optional<QString> label, PreferencesStore& preferences,
                                         QWidget* parent)
    : QWidget(parent), toggleLabel(std::move(label)),
      shadowOn(preferences.boolForKey(QStringLiteral("screenshotDropShadow"))), preferences_(preferences) {
    setGeometry(0, 0, 0, 0);
}

void RegionInfoBadgeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    RegionInfoBadgePainter::paint(painter, QRectF(rect()), sizeText, toggleLabel,
                                  toggleLabel ? std::optional(shadowOn) : std::nullopt, toggleHovered);
}

void RegionInfoBadgeView::mousePressEvent(QMouseEvent* event) {
    if (!parentWidget())
        return;
    dragStartPoint_ = mapToParent(event->position());
    dragStartFrame_ = QRectF(geometry());
    dragging_ = false;
}

void RegionInfoBadgeView::mouseMoveEvent(QMouseEvent* event) {
    if (!parentWidget() || !dragStartPoint_)
        return;
    const QPointF d = mapToParent(event->position()) - *dragStartPoint_;
    if (dragging_ || std::hypot(d.x(), d.y()) >= dragThreshold) {
        dragging_ = true;
        if (onDragMoved)
            onDragMoved(dragStartFrame_.translated(d));
    }
}

void RegionInfoBadgeView::mouseReleaseEvent(QMouseEvent* event) {
    if (parentWidget()) {
        if (dragging_) {
            if (onDragEnded)
                onDragEnded(QRectF(geometry()).center());
        } else if (isVisible() && toggleLabel) {
            const auto area = RegionInfoBadgePainter::toggleRect(QRectF(geometry()), sizeText, toggleLabel);
            if (area && area->contains(mapToParent(event->position()))) {
                shadowOn = !shadowOn;
                preferences_.setBool(QStringLiteral("screenshotDropShadow"), shadowOn);
                update();
                if (onToggle)
                    onToggle(shadowOn);
            }
        }
    }
    dragStartPoint_.reset();
    dragging_ = false;
}
