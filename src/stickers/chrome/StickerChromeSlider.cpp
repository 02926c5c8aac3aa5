#include "stickers/chrome/StickerChromeSlider.h"

#include "shared/ui/UiStyle.h"
#include "stickers/panel/StickerPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

StickerChromeSlider::StickerChromeSlider(double minimum, double maximum, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(std::max(maximum, minimum)), value_(minimum) {
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(static_cast<int>(width), static_cast<int>(height));
    setCursor(Qt::PointingHandCursor);
    // A press on the slider is the slider's, never a drag of the sticker behind it.
    setAttribute(Qt::WA_NoMousePropagation);
}

void StickerChromeSlider::setValue(double value) {
    value = std::clamp(value, minimum_, maximum_);
    if (value == value_)
        return;
    value_ = value;
    update();
}

double StickerChromeSlider::valueAt(double x) const {
    const double inset = knobDiameter / 2;
    const double span = std::max(1.0, QWidget::width() - 2 * inset);
    const double fraction = std::clamp((x - inset) / span, 0.0, 1.0);
    return minimum_ + fraction * (maximum_ - minimum_);
}

void StickerChromeSlider::userSets(double x) {
    const double value = valueAt(x);
    setValue(value);
    if (onValueChanged)
        onValueChanged(value);
}

void StickerChromeSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double inset = knobDiameter / 2;
    const double span = std::max(1.0, QWidget::width() - 2 * inset);
    const double fraction = maximum_ > minimum_ ? (value_ - minimum_) / (maximum_ - minimum_) : 0;
    const double midY = QWidget::height() / 2.0;
    const QRectF track(inset, midY - 2, span, 4);
    painter.setBrush(UiStyle::withOpacity(Qt::white, 0.3));
    painter.drawRoundedRect(track, 2, 2);
    const double knobX = inset + fraction * span;
    painter.setBrush(UiStyle::accentColor(this));
    painter.drawRoundedRect(QRectF(track.left(), track.top(), knobX - track.left(), track.height()), 2, 2);
    painter.setBrush(QColor(0, 0, 0, 60));
    painter.drawEllipse(QPointF(knobX, midY + 0.5), inset + 0.5, inset + 0.5);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(knobX, midY), inset, inset);
}

void StickerChromeSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    StickerPanel::allowUserInitiatedFocusIfNeeded(this);
    dragging_ = true;
    if (onBeginEditing)
        onBeginEditing();
    userSets(event->position().x());
}

void StickerChromeSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) {
        event->ignore();
        return;
    }
    event->accept();
    userSets(event->position().x());
}

void StickerChromeSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_) {
        event->ignore();
        return;
    }
    event->accept();
    dragging_ = false;
    if (onEndEditing)
        onEndEditing();
}
