#pragma once
// A toolbar button of two halves: the main half runs an action, the narrow chevron half
// asks the owner to show its menu next to the chevron (with the chevron's screen frame).
// Screen readers see a panel under the caption holding two buttons: the main half under
// the caption (on while active) and the chevron under the menu's caption.
#include "shared/ui/AccessibleButton.h"
#include "shared/ui/ScreenFrameHolder.h"

#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

class HoverSensor;

struct BarSplitButtonOptions {
    QString symbol;
    QString caption;
    bool isActive = false;
    bool enabled = true;
    double size = 34;
    double chevronWidth = 20;
    std::function<void()> action;
    QString menuCaption;
    std::function<void(std::optional<QRectF> chevronFrame)> menuAction;
};

class BarSplitButton : public QWidget, public AccessibleGroup {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 6;

    explicit BarSplitButton(BarSplitButtonOptions options, QWidget* parent = nullptr);
    ~BarSplitButton() override;

    const BarSplitButtonOptions& options() const { return options_; }
    void setOptions(BarSplitButtonOptions options);

    bool isHoveringPrimary() const { return hoveringPrimary_; }
    bool isHoveringChevron() const { return hoveringChevron_; }
    QWidget* primaryHalf() const { return primary_; }
    QWidget* chevronHalf() const { return chevron_; }
    const ScreenFrameHolder& chevronAnchor() const { return chevronAnchor_; }

    static double dividerOpacity(const BarSplitButtonOptions& options, bool hoveringPrimary,
                                 bool hoveringChevron);
    static bool showsOutline(const BarSplitButtonOptions& options, bool hoveringPrimary,
                             bool hoveringChevron);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutHalves();
    void halfHovered(bool primary, bool inside, std::optional<QRectF> frame);
    void halfClicked(bool primary);

    BarSplitButtonOptions options_;
    QWidget* primary_;
    QWidget* chevron_;
    HoverSensor* primarySensor_;
    HoverSensor* chevronSensor_;
    ScreenFrameHolder chevronAnchor_;
    bool hoveringPrimary_ = false;
    bool hoveringChevron_ = false;
};
