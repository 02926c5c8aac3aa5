#pragma once
// The flat buttons of the settings window: a soft rounded tint over them while the
// pointer rests on them and a stronger one while pressed. The tint is an overlay, so
// the label's text and icon are tinted too; the same hover tint serves non-buttons.
#include <QAbstractButton>
#include <QWidget>

class EasedValue;
class QAbstractButton;

class SettingsHoverButtonStyle final : public QWidget {
    Q_OBJECT
public:
    static constexpr double defaultCornerRadius = 6;
    static constexpr double pressedOpacity = 0.14;
    static constexpr double hoverOpacity = 0.07;
    static constexpr double fadeSeconds = 0.12;

    // Puts the tint over the button; the style is the button's child and goes with it.
    static SettingsHoverButtonStyle* apply(QAbstractButton* button,
                                           double cornerRadius = defaultCornerRadius);
    // The hover tint alone, over any widget; its hit area stays as it was.
    static SettingsHoverButtonStyle* applyHighlight(QWidget* widget,
                                                    double cornerRadius = defaultCornerRadius);

    double cornerRadius() const { return cornerRadius_; }
    bool isHovered() const { return hovered_; }
    // The current tint.
    QColor highlight() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    SettingsHoverButtonStyle(QWidget* target, QAbstractButton* button, double cornerRadius);
    void setHovered(bool hovered);

    QWidget* target_;
    QAbstractButton* button_;
    double cornerRadius_;
    bool hovered_ = false;
    EasedValue* hover_;
};

// A button that draws nothing of its own: its laid-out children are its label, and its
// whole rectangle takes clicks. Pair it with SettingsHoverButtonStyle.
class SettingsPlainButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SettingsPlainButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override {}
    void childEvent(QChildEvent* event) override;
};
