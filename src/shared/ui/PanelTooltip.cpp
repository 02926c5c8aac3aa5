#include "shared/ui/PanelTooltip.h"

#include "shared/ui/EasedValue.h"
#include "shared/ui/PanelTooltipLabel.h"

#include <QEvent>
#include <QWidget>

PanelTooltip::PanelTooltip(QWidget* view)
    : QObject(view), view_(view), appearance_(new EasedValue(view, 0, seconds, QEasingCurve::OutQuad)) {
    view->installEventFilter(this);
    connect(appearance_, &EasedValue::changed, this, [this](double amount) {
        if (!bubble_)
            return;
        bubble_->setScale(appearScale + (1 - appearScale) * amount);
        if (amount <= 0 && !isShowing())
            bubble_->hide();
    });
}

PanelTooltip::~PanelTooltip() {
    delete bubble_.data();
}

QRectF PanelTooltip::bubbleRect(const QRectF& view, const QSizeF& bubble, PanelTooltipPlacement placement,
                                PanelTooltipAnchor anchor) {
    double x = view.center().x() - bubble.width() / 2;
    if (anchor == PanelTooltipAnchor::leading)
        x = view.left();
    else if (anchor == PanelTooltipAnchor::trailing)
        x = view.right() - bubble.width();
    const double y = placement == PanelTooltipPlacement::above ? view.top() - offset
                                                               : view.bottom() - bubble.height() + offset;
    return {x, y, bubble.width(), bubble.height()};
}

void PanelTooltip::setText(std::optional<QString> text) {
    text_ = std::move(text);
    refresh();
}

void PanelTooltip::setShortcut(std::optional<QString> shortcut) {
    shortcut_ = std::move(shortcut);
    refresh();
}

void PanelTooltip::setPlacement(PanelTooltipPlacement placement) {
    placement_ = placement;
    place();
}

void PanelTooltip::setAnchor(PanelTooltipAnchor anchor) {
    anchor_ = anchor;
    place();
}

void PanelTooltip::setVisible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    refresh();
}

bool PanelTooltip::isShowing() const {
    return visible_ && text_ && !text_->isEmpty();
}

void PanelTooltip::refresh() {
    if (isShowing()) {
        QWidget* host = view_->window();
        if (!bubble_ || bubble_->parentWidget() != host) {
            delete bubble_.data();
            bubble_ = new PanelTooltipLabel(*text_, shortcut_, host);
            bubble_->setScale(appearScale);
        }
        bubble_->setText(*text_);
        bubble_->setShortcut(shortcut_);
        place();
        bubble_->show();
        bubble_->raise();
        appearance_->animateTo(1);
    } else {
        appearance_->animateTo(0);
    }
}

void PanelTooltip::place() {
    if (!bubble_)
        return;
    QWidget* host = bubble_->parentWidget();
    const QRectF view(QPointF(view_->mapTo(host, QPoint(0, 0))), QSizeF(view_->size()));
    const QSizeF plate = bubble_->plateSize();
    const QRectF rect = bubbleRect(view, plate, placement_, anchor_);
    const double m = PanelTooltipLabel::shadowMargin;
    bubble_->setGeometry(rect.adjusted(-m, -m, m, m).toAlignedRect());
}

bool PanelTooltip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        place();
    if (watched == view_ && event->type() == QEvent::Hide && bubble_)
        bubble_->hide();
    return false;
}
