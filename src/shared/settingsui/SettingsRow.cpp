#include "shared/settingsui/SettingsRow.h"

#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsLabel.h"
#include "shared/settingsui/SettingsNavigator.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/ui/EasedValue.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr double hx = SettingsStyle::rowHorizontalPadding;
constexpr double vy = SettingsStyle::rowVerticalPadding;

// The capsule beside the glyph: its text at its ideal size, never wrapped.
class HintCapsule final : public QWidget {
public:
    HintCapsule(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFont(SettingsStyle::monospaced(11));
        const QSize textSize = fontMetrics().size(Qt::TextSingleLine, text_);
        resize(textSize.width() + 12, textSize.height() + 4);
    }
    double opacity = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(opacity);
        const QColor ink = SettingsStyle::secondary(parentWidget());
        SettingsStyle::paintCapsule(painter, rect(), UiStyle::withOpacity(ink, 0.14),
                                    UiStyle::withOpacity(ink, 0.22));
        painter.setPen(ink);
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
};
} // namespace

FixedShortcutHint::FixedShortcutHint(const QString& key, QWidget* parent)
    : QWidget(parent), key_(key), fade_(new EasedValue(this, 0, 0.12, QEasingCurve::OutCubic)) {
    setFixedSize(sizeHint());
    setToolTip(L("shortcuts.fixedHint", key));
    // Floats over the row beside the glyph without taking layout space.
    capsule_ = new HintCapsule(key, parent ? parent : this);
    capsule_->hide();
    connect(fade_, &EasedValue::changed, this, [this](double value) {
        static_cast<HintCapsule*>(capsule_)->opacity = value;
        capsule_->setVisible(value > 0);
        capsule_->update();
    });
}

void FixedShortcutHint::enterEvent(QEnterEvent*) {
    setHovering(true);
}
void FixedShortcutHint::leaveEvent(QEvent*) {
    setHovering(false);
}

void FixedShortcutHint::setHovering(bool hovering) {
    if (hovering == hovering_)
        return;
    hovering_ = hovering;
    if (hovering) {
        const QPoint at = mapTo(capsule_->parentWidget(), QPoint(18, 0));
        capsule_->move(at.x(), at.y() + (height() - capsule_->height()) / 2);
        capsule_->raise();
    }
    fade_->animateTo(hovering ? 1.0 : 0.0);
    update();
}

void FixedShortcutHint::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor ink =
        hovering_ ? SettingsStyle::accent(this) : UiStyle::withOpacity(SettingsStyle::secondary(this), 0.7);
    SymbolIcons::paint(painter, QRectF(rect()), QStringLiteral("keyboard"), 11, ink);
}

SettingsRowLabel::SettingsRowLabel(const QString& title, const std::optional<QString>& description,
                                   const std::optional<QString>& shortcut, QWidget* parent)
    : QWidget(parent), title_(new QLabel(title, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    title_->setFont(SettingsStyle::body());
    line->addWidget(title_);
    if (shortcut) {
        hint_ = new FixedShortcutHint(*shortcut, this);
        line->addWidget(hint_);
    }
    line->addStretch(1);
    column->addLayout(line);
    if (description) {
        description_ = new SettingsLabel(*description, SettingsLabel::Ink::secondary, this);
        description_->setWordWrap(true);
        description_->setFont(SettingsStyle::caption());
        column->addWidget(description_);
    }
}

void SettingsRowLabel::setTexts(const QString& title, const std::optional<QString>& description) {
    title_->setText(title);
    if (description_ && description)
        description_->setText(*description);
}

SettingsRow::SettingsRow(const QString& title, QWidget* control, const std::optional<QString>& description,
                         bool indented, const std::optional<QString>& shortcut, QWidget* parent)
    : QWidget(parent), label_(new SettingsRowLabel(title, description, shortcut, this)), control_(control) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(indented ? SettingsStyle::indentedRowLeading : hx, vy, hx, vy);
    row->setSpacing(8);
    row->addWidget(label_, 1, Qt::AlignVCenter);
    row->addSpacing(12);
    if (control)
        row->addWidget(control, 0, Qt::AlignVCenter | Qt::AlignRight);
}

SettingsStackedRow::SettingsStackedRow(const QString& title, QWidget* control,
                                       const std::optional<QString>& description,
                                       const std::optional<QString>& shortcut, QWidget* parent)
    : QWidget(parent), label_(new SettingsRowLabel(title, description, shortcut, this)), control_(control) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(hx, vy, hx, vy);
    column->setSpacing(10);
    column->addWidget(label_);
    if (control)
        column->addWidget(control, 0, Qt::AlignLeft);
}

SettingsContentRow::SettingsContentRow(QWidget* content, QWidget* parent)
    : QWidget(parent), content_(content) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(hx, vy, hx, vy);
    column->addWidget(content);
}

SettingsRowDivider::SettingsRowDivider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsRowDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRectF(hx, 0, width() - hx, 1), UiStyle::withOpacity(SettingsStyle::primary(this), 0.1));
}

SettingsShortcutRowHighlight* SettingsShortcutRowHighlight::apply(QWidget* row, const QString& id) {
    return new SettingsShortcutRowHighlight(row, id);
}

SettingsShortcutRowHighlight::SettingsShortcutRowHighlight(QWidget* row, const QString& id)
    : QWidget(row), id_(id), amount_(new EasedValue(this, 0, 0.25, QEasingCurve::InOutQuad)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(row->rect());
    lower();
    row->installEventFilter(this);
}

bool SettingsShortcutRowHighlight::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        } else if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) {
            SettingsNavigator* navigator = SettingsNavigator::of(parentWidget());
            if (navigator != navigator_) {
                if (navigator_)
                    disconnect(navigator_, nullptr, this, nullptr);
                navigator_ = navigator;
                if (navigator_)
                    connect(navigator_, &SettingsNavigator::highlightedShortcutIDChanged, this,
                            &SettingsShortcutRowHighlight::follow);
            }
            follow();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsShortcutRowHighlight::follow() {
    const bool lit = navigator_ && navigator_->highlightedShortcutID() == id_;
    if (lit == highlighted_)
        return;
    highlighted_ = lit;
    amount_->animateTo(lit ? 1.0 : 0.0);
}

void SettingsShortcutRowHighlight::paintEvent(QPaintEvent*) {
    if (amount_->value() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(UiStyle::withOpacity(SettingsStyle::accent(this), 0.14 * amount_->value()));
    painter.drawRoundedRect(QRectF(rect()).adjusted(6, 0, -6, 0), 6, 6);
}
