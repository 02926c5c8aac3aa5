#include "shared/ui/PanelPressableButtonStyle.h"

#include "shared/ui/EasedValue.h"

#include <QAbstractButton>
#include <QPainter>

PanelPressableButtonStyle::PanelPressableButtonStyle(QAbstractButton* button)
    : QObject(button), pressed_(new EasedValue(button, 0, seconds, QEasingCurve::OutQuad)) {
    connect(button, &QAbstractButton::pressed, this, [this] { pressed_->animateTo(1); });
    connect(button, &QAbstractButton::released, this, [this] { pressed_->animateTo(0); });
}

double PanelPressableButtonStyle::pressedAmount() const {
    return pressed_->value();
}

void PanelPressableButtonStyle::apply(QPainter& painter, const QRectF& face) const {
    painter.setOpacity(painter.opacity() * opacity());
    const QPointF centre = face.center();
    painter.translate(centre);
    painter.scale(scale(), scale());
    painter.translate(-centre);
}
