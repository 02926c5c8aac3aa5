#pragma once
// The small horizontal slider of a sticker's chrome (opacity, font size, video position):
// a thin white track, its filled part in the accent colour and a white knob. A press sets
// the value under the pointer and a drag follows it; values stay within the range.
#include <QWidget>
#include <functional>

class StickerChromeSlider final : public QWidget {
    Q_OBJECT
public:
    static constexpr double width = 84;
    static constexpr double height = 20;
    static constexpr double knobDiameter = 12;

    StickerChromeSlider(double minimum, double maximum, QWidget* parent = nullptr);

    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    double value() const { return value_; }
    // Shows the value (clamped to the range) without reporting it.
    void setValue(double value);
    bool isDragging() const { return dragging_; }

    // Each value the user sets, within the range.
    std::function<void(double)> onValueChanged;
    std::function<void()> onBeginEditing;
    std::function<void()> onEndEditing;

    // The value for a point of the slider, within the range.
    double valueAt(double x) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void userSets(double x);

    double minimum_;
    double maximum_;
    double value_;
    bool dragging_ = false;
};
