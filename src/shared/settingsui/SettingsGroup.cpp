#include "shared/settingsui/SettingsGroup.h"

#include "shared/settingsui/SettingsLabel.h"
#include "shared/settingsui/SettingsNavigator.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/ui/EasedValue.h"
#include "shared/ui/UiStyle.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

SettingsGroupCard::SettingsGroupCard(QWidget* parent)
    : QWidget(parent), rows_(new QVBoxLayout(this)),
      amount_(new EasedValue(this, 0, highlightFadeSeconds, QEasingCurve::InOutQuad)) {
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void SettingsGroupCard::addRow(QWidget* row) {
    rows_->addWidget(row);
}

double SettingsGroupCard::highlightAmount() const {
    return amount_->value();
}

void SettingsGroupCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    SettingsNavigator* navigator = SettingsNavigator::of(this);
    if (navigator == navigator_)
        return;
    if (navigator_)
        disconnect(navigator_, nullptr, this, nullptr);
    navigator_ = navigator;
    if (navigator_)
        connect(navigator_, &SettingsNavigator::highlightedAnchorChanged, this, &SettingsGroupCard::follow);
    follow();
}

void SettingsGroupCard::follow() {
    // A card without an anchor never lights up, whatever the navigator highlights.
    const bool lit = anchor_ && navigator_ && navigator_->highlightedAnchor() == anchor_;
    if (lit == highlighted_)
        return;
    highlighted_ = lit;
    amount_->animateTo(lit ? 1.0 : 0.0);
}

void SettingsGroupCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = SettingsStyle::cardCornerRadius;
    painter.setPen(QPen(UiStyle::withOpacity(SettingsStyle::primary(this), 0.10), 1));
    painter.setBrush(SettingsStyle::controlBackground(this));
    painter.drawRoundedRect(shape, radius, radius);
    const double amount = amount_->value();
    if (amount <= 0)
        return;
    const QColor accent = SettingsStyle::accent(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(UiStyle::withOpacity(accent, 0.08 * amount));
    painter.drawRoundedRect(shape, radius, radius);
    painter.setPen(QPen(UiStyle::withOpacity(accent, 0.9 * amount), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
}

namespace {
QLabel* sideLabel(const QString& text, bool caption, QWidget* parent) {
    auto* label = new SettingsLabel(
        text, caption ? SettingsLabel::Ink::secondary : SettingsLabel::Ink::primary, parent);
    label->setWordWrap(caption);
    label->setFont(caption ? SettingsStyle::caption() : SettingsStyle::headline());
    label->setContentsMargins(2, 0, caption ? 2 : 0, 0);
    return label;
}
} // namespace

SettingsGroup::SettingsGroup(const std::optional<QString>& header, const std::optional<QString>& footer,
                             std::optional<SettingsAnchor> anchor, QWidget* parent)
    : QWidget(parent), anchor_(anchor), card_(new SettingsGroupCard(this)) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    if (header) {
        header_ = sideLabel(*header, false, this);
        stack->addWidget(header_);
    }
    card_->setAnchor(anchor);
    stack->addWidget(card_);
    if (footer) {
        footer_ = sideLabel(*footer, true, this);
        stack->addWidget(footer_);
    }
    if (anchor)
        setObjectName(toRawValue(*anchor));
}

void SettingsGroup::addRow(QWidget* row) {
    card_->addRow(row);
}

void SettingsGroup::setHeader(const QString& text) {
    if (header_)
        header_->setText(text);
}

void SettingsGroup::setFooter(const QString& text) {
    if (footer_)
        footer_->setText(text);
}
