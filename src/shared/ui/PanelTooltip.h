#pragma once
// Hangs a tooltip bubble on any view: above or below it, aligned to its centre, leading
// or trailing edge, 34 points clear of it. The owner decides when it shows. The bubble
// is drawn above the neighbouring views and never takes the pointer.
#include "shared/ui/PanelTooltipLabel.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <optional>

class EasedValue;
class QWidget;

enum class PanelTooltipPlacement { above, below };
enum class PanelTooltipAnchor { center, leading, trailing };

class PanelTooltip : public QObject {
    Q_OBJECT
public:
    static constexpr double offset = 34;
    static constexpr double appearScale = 0.96;
    static constexpr double seconds = 0.12;

    // The view owns the tooltip.
    explicit PanelTooltip(QWidget* view);
    ~PanelTooltip() override;

    void setText(std::optional<QString> text);
    void setShortcut(std::optional<QString> shortcut);
    void setPlacement(PanelTooltipPlacement placement);
    void setAnchor(PanelTooltipAnchor anchor);
    void setVisible(bool visible);

    // Whether the bubble shows: visible, with a text that is not empty.
    bool isShowing() const;
    PanelTooltipLabel* bubble() const { return bubble_; }

    // The bubble's rectangle for a view's rectangle (both y downwards, same coordinates).
    static QRectF bubbleRect(const QRectF& view, const QSizeF& bubble, PanelTooltipPlacement placement,
                             PanelTooltipAnchor anchor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void place();

    QWidget* view_;
    QPointer<PanelTooltipLabel> bubble_;
    EasedValue* appearance_;
    std::optional<QString> text_;
    std::optional<QString> shortcut_;
    PanelTooltipPlacement placement_ = PanelTooltipPlacement::above;
    PanelTooltipAnchor anchor_ = PanelTooltipAnchor::center;
    bool visible_ = false;
};
