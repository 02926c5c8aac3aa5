#include "shared/settingsui/KeyCapsule.h"

#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsLabel.h"
#include "shared/settingsui/SettingsNavigator.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/ui/UiStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

KeyCapsule::KeyCapsule(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setFont(SettingsStyle::monospaced(12));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KeyCapsule::setText(const QString& text) {
    text_ = text;
    updateGeometry();
    update();
}

QSize KeyCapsule::sizeHint() const {
    const QSize size = fontMetrics().size(Qt::TextSingleLine, text_);
    return {size.width() + 20, size.height() + 10};
}

void KeyCapsule::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor ink = SettingsStyle::secondary(this);
    SettingsStyle::paintCapsule(painter, rect(), UiStyle::withOpacity(ink, 0.10),
                                UiStyle::withOpacity(ink, 0.20));
    painter.setPen(ink);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
}

namespace {
// The second trigger's badge: a smaller capsule with the text as given.
class Badge final : public SettingsLabel {
public:
    Badge(const QString& text, QWidget* parent) : SettingsLabel(text, Ink::secondary, parent) {
        setFont(SettingsStyle::system(11));
        setContentsMargins(8, 4, 8, 4);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        const QColor ink = SettingsStyle::secondary(this);
        SettingsStyle::paintCapsule(painter, rect(), UiStyle::withOpacity(ink, 0.10),
                                    UiStyle::withOpacity(ink, 0.20));
        painter.end();
        SettingsLabel::paintEvent(event);
    }
};
} // namespace

ShortcutJumpRow::ShortcutJumpRow(const QString& title, const QString& currentKey, bool isSet,
                                 const SettingsTarget& target, const std::optional<QString>& description,
                                 const std::optional<QString>& secondaryKey, QWidget* parent)
    : QWidget(parent), target_(target) {
    auto* control = new QWidget;
    auto* line = new QHBoxLayout(control);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    if (isSet) {
        capsule_ = new KeyCapsule(currentKey, control);
        line->addWidget(capsule_);
    } else if (!secondaryKey) {
        plainKey_ = new SettingsLabel(currentKey, SettingsLabel::Ink::secondary, control);
        plainKey_->setFont(SettingsStyle::system(12));
        line->addWidget(plainKey_);
    }
    if (secondaryKey) {
        badge_ = new Badge(*secondaryKey, control);
        line->addWidget(badge_);
    }
    jump_ = new QPushButton(L("shortcuts.change"), control);
    jump_->setFont(SettingsStyle::system(11));
    jump_->setAutoDefault(false);
    line->addWidget(jump_);
    connect(jump_, &QPushButton::clicked, this, [this] {
        if (SettingsNavigator* navigator = SettingsNavigator::of(this))
            navigator->open(target_);
    });
    row_ = new SettingsRow(title, control, description, false, {}, this);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(row_);
}

void replaceShortcutJumpRow(ShortcutJumpRow*& row, ShortcutJumpRow* fresh) {
    if (QWidget* parent = row->parentWidget(); parent && parent->layout())
        delete parent->layout()->replaceWidget(row, fresh);
    row->hide();
    // Later: the old row may be the sender of what led here.
    row->deleteLater();
    // Not left to the layout's queued show.
    fresh->show();
    row = fresh;
}
