#include "shared/settingsui/SettingsSwitch.h"

#include "shared/settingsui/SettingsStyle.h"
#include "shared/ui/EasedValue.h"
#include "shared/ui/UiStyle.h"

#include <QPainter>

SettingsSwitch::SettingsSwitch(QWidget* parent)
    : QAbstractButton(parent), knob_(new EasedValue(this, 0, 0.15, QEasingCurve::OutCubic)) {
    setCheckable(true);
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::TabFocus);
    // Only a switch on screen slides; one set up before it shows stands where it belongs.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (isVisible())
            knob_->animateTo(on ? 1.0 : 0.0);
        else
            knob_->set(on ? 1.0 : 0.0);
    });
}

void SettingsSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = knob_->value();
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor off = UiStyle::withOpacity(SettingsStyle::primary(this), 0.12);
    const QColor on = SettingsStyle::accent(this);
    QColor fill = off;
    if (t > 0) {
        fill = QColor::fromRgbF(
            off.redF() + (on.redF() - off.redF()) * t, off.greenF() + (on.greenF() - off.greenF()) * t,
            off.blueF() + (on.blueF() - off.blueF()) * t, off.alphaF() + (on.alphaF() - off.alphaF()) * t);
    }
    if (!isEnabled())
        fill = UiStyle::withOpacity(fill, 0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const double d = track.height() - 3;
    const QRectF knob(track.left() + 1.5 + (track.width() - 3 - d) * t, track.top() + 1.5, d, d);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(knob.translated(0, 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
}
