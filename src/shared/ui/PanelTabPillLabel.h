#pragma once
// The round symbol label of a tab strip. Its owner wraps it in a button and tells it
// whether it is hovered.
#include "shared/ui/PanelTheme.h"

#include <QWidget>
#include <optional>

class PanelTabPillLabel : public QWidget {
    Q_OBJECT
public:
    static constexpr double side = 30;
    static constexpr double fontSize = 14;

    PanelTabPillLabel(QString systemName, bool isSelected, QWidget* parent = nullptr);

    void setSelected(bool selected);
    void setHovered(bool hovered);
    void setTint(std::optional<QColor> tint);
    bool isSelected() const { return isSelected_; }

    static QColor iconColor(bool isSelected, bool isHovered, const std::optional<QColor>& tint,
                            const PanelTheme& theme);
    static QColor capsuleFill(bool isSelected, bool isHovered, const std::optional<QColor>& tint,
                              const PanelTheme& theme);

    QSize sizeHint() const override { return {static_cast<int>(side), static_cast<int>(side)}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString systemName_;
    bool isSelected_;
    bool isHovered_ = false;
    std::optional<QColor> tint_;
};
