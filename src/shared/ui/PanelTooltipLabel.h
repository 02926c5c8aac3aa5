#pragma once
// The tooltip bubble of the panel controls: the text and, when given, a shortcut chip,
// on a rounded plate in the theme's tooltip colours with a soft shadow. It keeps its
// natural size: it never wraps or truncates.
#include <QWidget>
#include <optional>

class PanelTooltipLabel : public QWidget {
    Q_OBJECT
public:
    // Room kept around the plate for its shadow.
    static constexpr double shadowMargin = 7;

    PanelTooltipLabel(QString text, std::optional<QString> shortcut, QWidget* parent = nullptr);

    void setText(QString text);
    void setShortcut(std::optional<QString> shortcut);
    QString text() const { return text_; }
    bool showsShortcutChip() const { return shortcut_ && !shortcut_->isEmpty(); }

    // The plate's size (without the shadow margin).
    QSizeF plateSize() const;
    // Scale of the bubble about its centre (the appear and disappear transition).
    void setScale(double scale);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    std::optional<QString> shortcut_;
    double scale_ = 1;
};
