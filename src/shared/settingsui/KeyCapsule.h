#pragma once
// A shortcut's text in one rounded key cap, and the feature pages' row that shows a
// shortcut and jumps to its row on the shortcuts page.
#include "shared/settingsui/SettingsNavigation.h"

#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class SettingsRow;

class KeyCapsule : public QWidget {
    Q_OBJECT
public:
    explicit KeyCapsule(const QString& text, QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    void setText(const QString& text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

class ShortcutJumpRow;

// Puts `fresh` in `row`'s place, on screen at once, and lets the old row go; `row` then
// names the fresh one. For pages whose shortcut rows follow the settings.
void replaceShortcutJumpRow(ShortcutJumpRow*& row, ShortcutJumpRow* fresh);

class ShortcutJumpRow : public QWidget {
    Q_OBJECT
public:
    ShortcutJumpRow(const QString& title, const QString& currentKey, bool isSet, const SettingsTarget& target,
                    const std::optional<QString>& description = {},
                    const std::optional<QString>& secondaryKey = {}, QWidget* parent = nullptr);

    // Present only in the variants that show them.
    KeyCapsule* capsule() const { return capsule_; }
    QLabel* plainKey() const { return plainKey_; }
    QLabel* secondaryBadge() const { return badge_; }
    QPushButton* jumpButton() const { return jump_; }
    SettingsRow* row() const { return row_; }

private:
    SettingsTarget target_;
    KeyCapsule* capsule_ = nullptr;
    QLabel* plainKey_ = nullptr;
    QLabel* badge_ = nullptr;
    QPushButton* jump_;
    SettingsRow* row_;
};
