#include "preview/TransportControls.h"

#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {
constexpr double knobSide = 10;
constexpr double trackHeight = 3;
} // namespace

TransportButton::TransportButton(QString symbol, double side, double fontSize, QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)), side_(side), fontSize_(fontSize) {
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
}

void TransportButton::setSymbol(const QString& symbol) {
    symbol_ = symbol;
    update();
}

QSize TransportButton::sizeHint() const {
    const int side = static_cast<int>(std::ceil(side_));
    return {side, side};
}

void TransportButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = UiStyle::labelColor(this);
    if (isDown())
        color = UiStyle::withOpacity(color, 0.6);
    SymbolIcons::paint(painter, QRectF(rect()), symbol_, fontSize_, color);
}

TransportSlider::TransportSlider(double width, QWidget* parent) : QWidget(parent), width_(width) {
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
}

QSize TransportSlider::sizeHint() const {
    return {static_cast<int>(std::ceil(width_)), 16};
}

void TransportSlider::setValue(double value) {
    const double clamped = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
    if (clamped == value_)
        return;
    value_ = clamped;
    update();
}

double TransportSlider::valueAt(double x) const {
    const double usable = width() - knobSide;
    if (usable <= 0)
        return 0;
    return std::clamp((x - knobSide / 2) / usable, 0.0, 1.0);
}

void TransportSlider::edit(double x) {
    value_ = valueAt(x);
    update();
    emit valueEdited(value_);
}

void TransportSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    editing_ = true;
    emit editingChanged(true);
    edit(event->position().x());
}

void TransportSlider::mouseMoveEvent(QMouseEvent* event) {
    if (editing_)
        edit(event->position().x());
}

void TransportSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (!editing_ || event->button() != Qt::LeftButton)
        return;
    edit(event->position().x());
    editing_ = false;
    emit editingChanged(false);
}

void TransportSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor label = UiStyle::labelColor(this);
    const double y = height() / 2.0;
    const QRectF track(knobSide / 2, y - trackHeight / 2, width() - knobSide, trackHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(UiStyle::withOpacity(label, 0.2));
    painter.drawRoundedRect(track, trackHeight / 2, trackHeight / 2);
    const double x = track.left() + track.width() * value_;
    painter.setBrush(UiStyle::accentColor(this));
    painter.drawRoundedRect(QRectF(track.left(), track.top(), x - track.left(), trackHeight), trackHeight / 2,
                            trackHeight / 2);
    const QRectF knob(x - knobSide / 2, y - knobSide / 2, knobSide, knobSide);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(knob.translated(0, 0.6).adjusted(-0.4, -0.4, 0.4, 0.4));
    painter.setBrush(QColor(0xFA, 0xFA, 0xFA));
    painter.setPen(QPen(UiStyle::withOpacity(QColor(Qt::black), 0.18), 0.5));
    painter.drawEllipse(knob);
}
