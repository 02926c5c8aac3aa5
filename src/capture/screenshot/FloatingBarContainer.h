#pragma once
#include <QWidget>
#include <functional>

// The floating bar of a committed region inside the selection overlay: a dark,
// translucent rounded panel with a soft shadow two points down, holding the bar's
// content (the annotation toolbar or the armed recording bar) inset 5 points left and
// right and 4 points top and bottom. The content is at least `minWidth` wide and 34 high.
// The overlay places it; the container only reports when its content asks for another
// size.
class FloatingBarContainer final : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 10;
    static constexpr int insetX = 5;
    static constexpr int insetY = 4;
    static constexpr int minimumContentHeight = 34;
    static constexpr double shadowBlur = 7;
    static constexpr double shadowOffset = 2;
    static constexpr double shadowAlpha = 0.16;
    static constexpr double borderAlpha = 0.18;

    FloatingBarContainer(QWidget* content, double minWidth, QWidget* parent);

    QWidget* content() const { return content_; }
    // The size the content asks for, with the insets.
    QSize fittingSize() const;
    // Called when the content's size request changed.
    std::function<void()> onFittingSizeChanged;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content_;
    QSize minimumContent_;
};
