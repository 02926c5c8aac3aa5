#include "shared/settingsui/SettingsPageScroll.h"

#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "shared/settingsui/SettingsGroup.h"
#include "shared/settingsui/SettingsNavigator.h"
#include "shared/settingsui/SettingsStyle.h"

#include <QPropertyAnimation>
#include <QScrollBar>
#include <QVBoxLayout>

SettingsPageScroll::SettingsPageScroll(SettingsSection section, QWidget* parent)
    : QScrollArea(parent), section_(section) {
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    column_ = new QVBoxLayout(content);
    const int inset = static_cast<int>(SettingsStyle::pageInset);
    column_->setContentsMargins(inset, inset, inset, inset);
    column_->setSpacing(static_cast<int>(SettingsStyle::groupSpacing));
    column_->addStretch(1);
    setWidget(content);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    scroll_ = new QPropertyAnimation(verticalScrollBar(), "value", this);
    scroll_->setDuration(static_cast<int>(scrollSeconds * 1000));
    scroll_->setEasingCurve(QEasingCurve::InOutQuad);
}

void SettingsPageScroll::addGroup(QWidget* group) {
    column_->insertWidget(column_->count() - 1, group);
}

SettingsGroup* SettingsPageScroll::group(SettingsAnchor anchor) const {
    for (SettingsGroup* candidate : widget()->findChildren<SettingsGroup*>())
        if (candidate->anchor() == anchor)
            return candidate;
    return nullptr;
}

void SettingsPageScroll::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    SettingsNavigator* navigator = SettingsNavigator::of(this);
    if (navigator != navigator_) {
        if (navigator_)
            disconnect(navigator_, nullptr, this, nullptr);
        navigator_ = navigator;
        if (navigator_)
            connect(navigator_, &SettingsNavigator::pendingAnchorChanged, this,
                    &SettingsPageScroll::consumePendingAnchor);
    }
    consumePendingAnchor();
}

void SettingsPageScroll::consumePendingAnchor() {
    // An anchor of another page waits for that page to come on screen.
    if (!navigator_ || !isVisible() || navigator_->selection() != section_)
        return;
    const auto anchor = navigator_->pendingAnchor();
    if (!anchor)
        return;
    QPointer<SettingsPageScroll> self(this);
    const SettingsAnchor wanted = *anchor;
    Platform::scheduler().schedule(0, [self, wanted] {
        if (!self || !self->navigator_)
            return;
        if (SettingsGroup* target = self->group(wanted)) {
            self->widget()->layout()->activate();
            const QPoint top = target->mapTo(self->widget(), QPoint(0, 0));
            const int centre = top.y() + target->height() / 2 - self->viewport()->height() / 2;
            // A group taller than the page starts at its top, title and first row in view.
            const int start = top.y() - static_cast<int>(SettingsStyle::pageInset);
            QScrollBar* bar = self->verticalScrollBar();
            self->scroll_->stop();
            self->scroll_->setStartValue(bar->value());
            self->scroll_->setEndValue(std::clamp(std::min(centre, start), bar->minimum(), bar->maximum()));
            self->scroll_->start();
        }
        self->navigator_->flash(wanted);
    });
}
