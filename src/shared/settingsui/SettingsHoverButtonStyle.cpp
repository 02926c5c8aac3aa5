#include "shared/settingsui/SettingsHoverButtonStyle.h"

#include "shared/settingsui/SettingsStyle.h"
#include "shared/ui/EasedValue.h"
#include "shared/ui/UiStyle.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QEvent>
#include <QLayout>
#include <QPainter>

SettingsHoverButtonStyle* SettingsHoverButtonStyle::apply(QAbstractButton* button, double cornerRadius) {
    return new SettingsHoverButtonStyle(button, button, cornerRadius);
}

SettingsHoverButtonStyle* SettingsHoverButtonStyle::applyHighlight(QWidget* widget, double cornerRadius) {
    return new SettingsHoverButtonStyle(widget, nullptr, cornerRadius);
}

SettingsHoverButtonStyle::SettingsHoverButtonStyle(QWidget* target, QAbstractButton* button,
                                                   double cornerRadius)
    : QWidget(target), target_(target), button_(button), cornerRadius_(cornerRadius),
      hover_(new EasedValue(this, 0, fadeSeconds, QEasingCurve::OutCubic)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(target->rect());
    target->setAttribute(Qt::WA_Hover);
    target->installEventFilter(this);
    if (button_) {
        connect(button_, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
        connect(button_, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
    }
    raise();
}

QColor SettingsHoverButtonStyle::highlight() const {
    const QColor ink = SettingsStyle::primary(target_);
    if (button_ && button_->isDown())
        return UiStyle::withOpacity(ink, pressedOpacity);
    return UiStyle::withOpacity(ink, hoverOpacity * hover_->value());
}

void SettingsHoverButtonStyle::setHovered(bool hovered) {
    if (hovered == hovered_)
        return;
    hovered_ = hovered;
    hover_->animateTo(hovered ? 1.0 : 0.0);
}

bool SettingsHoverButtonStyle::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(target_->rect());
            break;
        case QEvent::ChildAdded:
            raise();
            break;
        case QEvent::Enter:
        case QEvent::HoverEnter:
            setHovered(true);
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
        case QEvent::Hide:
            setHovered(false);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsHoverButtonStyle::paintEvent(QPaintEvent*) {
    const QColor tint = highlight();
    if (tint.alpha() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
}

SettingsPlainButton::SettingsPlainButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
}

QSize SettingsPlainButton::sizeHint() const {
    return layout() ? layout()->sizeHint() : QSize();
}
QSize SettingsPlainButton::minimumSizeHint() const {
    return layout() ? layout()->minimumSize() : QSize();
}

void SettingsPlainButton::childEvent(QChildEvent* event) {
    // Clicks anywhere in the rectangle, the label's transparent spots included, are the button's.
    if (event->added() && event->child()->isWidgetType() &&
        !qobject_cast<SettingsHoverButtonStyle*>(event->child()))
        static_cast<QWidget*>(event->child())->setAttribute(Qt::WA_TransparentForMouseEvents);
    QAbstractButton::childEvent(event);
}
