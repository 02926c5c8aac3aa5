#pragma once
// The rows of a settings card: a label at the left and a control at the right, a
// control under its label, free content, the inset divider, and the keyboard glyph
// that reveals a fixed shortcut while the pointer rests on it.
#include <QPointer>
#include <QWidget>
#include <optional>

class EasedValue;
class QHBoxLayout;
class QLabel;
class SettingsNavigator;

class FixedShortcutHint : public QWidget {
    Q_OBJECT
public:
    explicit FixedShortcutHint(const QString& key, QWidget* parent = nullptr);
    const QString& key() const { return key_; }
    bool isHovering() const { return hovering_; }
    // The capsule beside the glyph, shown while hovering; it takes no pointer.
    QWidget* capsule() const { return capsule_; }
    QSize sizeHint() const override { return {14, 14}; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovering(bool hovering);

    QString key_;
    bool hovering_ = false;
    EasedValue* fade_;
    QWidget* capsule_;
};

// Title, optional fixed-shortcut glyph, optional description under them.
class SettingsRowLabel : public QWidget {
    Q_OBJECT
public:
    SettingsRowLabel(const QString& title, const std::optional<QString>& description = {},
                     const std::optional<QString>& shortcut = {}, QWidget* parent = nullptr);
    QLabel* titleLabel() const { return title_; }
    QLabel* descriptionLabel() const { return description_; }
    FixedShortcutHint* hint() const { return hint_; }
    void setTexts(const QString& title, const std::optional<QString>& description);

private:
    QLabel* title_;
    QLabel* description_ = nullptr;
    FixedShortcutHint* hint_ = nullptr;
};

class SettingsRow : public QWidget {
    Q_OBJECT
public:
    SettingsRow(const QString& title, QWidget* control, const std::optional<QString>& description = {},
                bool indented = false, const std::optional<QString>& shortcut = {},
                QWidget* parent = nullptr);
    SettingsRowLabel* label() const { return label_; }
    QWidget* control() const { return control_; }

private:
    SettingsRowLabel* label_;
    QWidget* control_;
};

class SettingsStackedRow : public QWidget {
    Q_OBJECT
public:
    SettingsStackedRow(const QString& title, QWidget* control, const std::optional<QString>& description = {},
                       const std::optional<QString>& shortcut = {}, QWidget* parent = nullptr);
    SettingsRowLabel* label() const { return label_; }
    QWidget* control() const { return control_; }

private:
    SettingsRowLabel* label_;
    QWidget* control_;
};

class SettingsContentRow : public QWidget {
    Q_OBJECT
public:
    explicit SettingsContentRow(QWidget* content, QWidget* parent = nullptr);
    QWidget* content() const { return content_; }

private:
    QWidget* content_;
};

class SettingsRowDivider : public QWidget {
    Q_OBJECT
public:
    explicit SettingsRowDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The rounded tint behind a shortcut row while the navigator flashes its identifier.
class SettingsShortcutRowHighlight final : public QWidget {
    Q_OBJECT
public:
    static SettingsShortcutRowHighlight* apply(QWidget* row, const QString& id);
    bool isHighlighted() const { return highlighted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    SettingsShortcutRowHighlight(QWidget* row, const QString& id);
    void follow();

    QString id_;
    QPointer<SettingsNavigator> navigator_;
    bool highlighted_ = false;
    EasedValue* amount_;
};
