#pragma once
#include <QWidget>
#include <functional>

class QPainter;

// A transparent layer over the whole selection overlay that draws the committed
// region's frame above the annotation canvas. It takes no pointer input: presses pass
// to whatever lies below. It follows its parent's size.
class RegionChromeView final : public QWidget {
    Q_OBJECT
public:
    explicit RegionChromeView(QWidget* parent);

    // Draws in this widget's coordinates (those of the overlay); unset draws nothing.
    std::function<void(QPainter&)> render;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
