#pragma once
// The spotlight radius of presentation mode and the recording effects: a slider over
// 60 to 400 points, stored on every value it reports (dragging included), with the
// whole number of points beside it.
#include <QWidget>
#include <functional>

class QLabel;
class QSlider;

class LiveSpotlightRadiusSlider : public QWidget {
    Q_OBJECT
public:
    // The slider moves in tenths of a point, so that the stored radius is all but continuous.
    static constexpr int stepsPerPoint = 10;

    // `didStore` runs after each value is written (a running presentation follows it).
    explicit LiveSpotlightRadiusSlider(std::function<void()> didStore = {}, QWidget* parent = nullptr);

    double radius() const { return radius_; }
    QSlider* slider() const { return slider_; }
    QLabel* valueLabel() const { return label_; }
    // Shows the stored radius again without writing it.
    void reload();

private:
    void display(double radius);
    void moved(int steps);

    std::function<void()> stored_;
    double radius_ = 0;
    QSlider* slider_;
    QLabel* label_;
};
