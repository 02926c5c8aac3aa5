#pragma once
// The square symbol button of the panels: hover fill, selected look in the accent
// colour, pressed feedback and an optional tooltip bubble with a shortcut chip. Colours
// come from the panel theme.
#include "shared/ui/PanelTheme.h"
#include "shared/ui/PanelTooltip.h"

#include <QAbstractButton>
#include <functional>
#include <optional>

class EasedValue;
class PanelPressableButtonStyle;

struct PanelIconButtonOptions {
    QString systemName;
    double fontSize = 16;
    double frameSize = 30;
    double cornerRadius = 8;
    bool isSelected = false;
    bool enabled = true;
    std::optional<QString> tooltip;
    PanelTooltipPlacement tooltipPlacement = PanelTooltipPlacement::above;
    PanelTooltipAnchor tooltipAnchor = PanelTooltipAnchor::center;
    std::optional<QString> tooltipShortcut;
    double iconRotationDegrees = 0;
    std::function<void()> action;
};

class PanelIconButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double hoverSeconds = 0.12;

    explicit PanelIconButton(PanelIconButtonOptions options, QWidget* parent = nullptr);

    const PanelIconButtonOptions& options() const { return options_; }
    void setOptions(PanelIconButtonOptions options);
    bool isHovered() const { return hovered_; }
    PanelTooltip* tooltip() const { return tooltip_; }
    const PanelPressableButtonStyle* pressStyle() const { return pressStyle_; }

    static QColor iconColor(const PanelIconButtonOptions& options, bool hovered, const PanelTheme& theme);
    // The fill behind the icon; clear when disabled or not hovered.
    static QColor hoverFill(const PanelIconButtonOptions& options, bool hovered, const PanelTheme& theme);
    static QString accessibleLabel(const PanelIconButtonOptions& options);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);
    void applyOptions();

    PanelIconButtonOptions options_;
    PanelTooltip* tooltip_;
    PanelPressableButtonStyle* pressStyle_;
    EasedValue* hoverAmount_;
    bool hovered_ = false;
};
