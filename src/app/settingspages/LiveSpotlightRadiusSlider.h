#pragma once
// The spotlight radius: a slider over the accepted range and the radius in whole points
// beside it. Every value the slider reports, while dragging too, is stored at once, so a
// running presentation can follow the drag.
#include <QWidget>
#include <functional>

class QLabel;
class QSlider;

class LiveSpotlightRadiusSlider : public QWidget {
    Q_OBJECT
public:
    // Starts at the stored radius; `didStore` runs after each value is stored.
    explicit LiveSpotlightRadiusSlider(std::function<void()> didStore, QWidget* parent = nullptr);

    double radius() const { return radius_; }
    // Shows the stored radius again without writing it.
    void reload();
    QSlider* slider() const { return slider_; }
    QLabel* valueLabel() const { return label_; }

private:
    void take(int tenths);

    double radius_;
    std::function<void()> didStore_;
    QSlider* slider_;
    QLabel* label_;
};
